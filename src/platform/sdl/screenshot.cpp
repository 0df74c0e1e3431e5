/*
 * Names a screenshot after the local time, looks for a free name and writes the picture there.
 */
#include "platform/sdl/screenshot.h"

#include <cstdio>

#include "platform/screen/png_writer.h"

namespace tfquiz {

std::string ScreenshotFileName(const std::tm& localTime, int shotInSecond) {
  char name[64];
  size_t length = std::strftime(name, sizeof name, "tfquiz-%Y%m%d-%H%M%S", &localTime);
  std::string fileName(name, length);
  if (shotInSecond > 1) fileName += "-" + std::to_string(shotInSecond);
  return fileName + ".png";
}

std::string SaveScreenshot(const Frame& frame, const std::filesystem::path& directory,
                           std::time_t when) {
  std::tm localTime{};
  localtime_r(&when, &localTime);
  std::string name;
  for (int shot = 1;; ++shot) {
    name = ScreenshotFileName(localTime, shot);
    std::error_code ignored;
    // An error here counts as a free name, so the loop ends and WritePng reports the trouble.
    if (!std::filesystem::exists(directory / name, ignored)) break;
  }
  WritePng(frame, (directory / name).string());
  return name;
}

}  // namespace tfquiz
