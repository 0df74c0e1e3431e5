#pragma once
// Screenshots of the picture: PNG files named after the moment they were taken.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "machine/screen/display_composer.h"

namespace tfquiz {

// "tfquiz-20261220-213005-042.png" for 21:30:05.042; from the second shot in the same
// millisecond on, "tfquiz-20261220-213005-042-2.png" and so on.
std::string ScreenshotFileName(const std::tm& localTime, int millisecond, int shotInMillisecond);

// Writes frame into directory under the first name for when not taken yet; returns the
// name. Throws std::runtime_error when the file cannot be written.
std::string SaveScreenshot(const Frame& frame, const std::filesystem::path& directory,
                           std::chrono::system_clock::time_point when);

}  // namespace tfquiz
