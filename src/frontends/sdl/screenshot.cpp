/*
 * Saves a frame as a PNG named after its local time, adding a number when that name is already
 * taken in the directory.
 */
#include "frontends/sdl/screenshot.h"

#include <cstdio>

#include "host/image/png_writer.h"

namespace tfquiz {

std::string ScreenshotFileName(const std::tm& localTime, int millisecond, int shotInMillisecond) {
  char name[64];
  size_t length = std::strftime(name, sizeof name, "tfquiz-%Y%m%d-%H%M%S", &localTime);
  std::string fileName(name, length);
  char milliseconds[8];
  std::snprintf(milliseconds, sizeof milliseconds, "-%03d", millisecond);
  fileName += milliseconds;
  if (shotInMillisecond > 1) fileName += "-" + std::to_string(shotInMillisecond);
  return fileName + ".png";
}

std::string SaveScreenshot(const Frame& frame, const std::filesystem::path& directory,
                           std::chrono::system_clock::time_point when) {
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // to_time_t may round; the milliseconds are counted from the second it names.
  auto second = std::chrono::system_clock::from_time_t(seconds);
  // For a moment at 5.600 s rounded up to 6, this steps back to 5 and leaves 600 ms instead of
  // -400. The decrement also changes seconds itself, so the local time below names the same
  // second.
  if (second > when) second = std::chrono::system_clock::from_time_t(--seconds);
  int millisecond = static_cast<int>(duration_cast<milliseconds>(when - second).count());
  std::tm localTime{};
  localtime_r(&seconds, &localTime);
  std::string name;
  for (int shot = 1;; ++shot) {
    name = ScreenshotFileName(localTime, millisecond, shot);
    std::error_code ignored;
    // A failed lookup counts as not existing, which ends the loop and leaves it to WritePng to
    // meet the problem.
    if (!std::filesystem::exists(directory / name, ignored)) break;
  }
  WritePng(frame, (directory / name).string());
  return name;
}

}  // namespace tfquiz
