#pragma once
// Screenshots of the picture: PNG files named after the moment they were taken.

#include <ctime>
#include <filesystem>
#include <string>

#include "platform/screen/display_composer.h"

namespace tfquiz {

// "tfquiz-20261220-213005.png"; from the second shot in the same second on,
// "tfquiz-20261220-213005-2.png" and so on.
std::string ScreenshotFileName(const std::tm& localTime, int shotInSecond);

// Writes frame into directory under the first name not taken yet; returns the name.
// Throws std::runtime_error when the file cannot be written.
std::string SaveScreenshot(const Frame& frame, const std::filesystem::path& directory,
                           std::time_t when);

}  // namespace tfquiz
