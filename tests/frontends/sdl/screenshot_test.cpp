// Screenshot files: their names, and the picture in them.

#include "frontends/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

// Shot numbers count from 1. Shot 1 gets no suffix and shot 2 ends in "-2", so a plain name stands
// for the first shot of its millisecond.
TEST(ScreenshotFileName, DateAndTimeToTheMillisecondThenANumberFromTheSecondShotInIt) {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  // tm counts months from 0, so 11 has to come out as month 12.
  moment.tm_mon = 11;
  moment.tm_mday = 20;
  moment.tm_hour = 21;
  moment.tm_min = 30;
  moment.tm_sec = 5;
  EXPECT_EQ(ScreenshotFileName(moment, 42, 1), "tfquiz-20261220-213005-042.png");
  EXPECT_EQ(ScreenshotFileName(moment, 42, 2), "tfquiz-20261220-213005-042-2.png");
  // One-digit fields and short milliseconds are padded with zeros, which keeps the names the same
  // length.
  moment.tm_mon = 0;
  moment.tm_mday = 2;
  moment.tm_hour = 3;
  EXPECT_EQ(ScreenshotFileName(moment, 0, 1), "tfquiz-20260102-033005-000.png");
  EXPECT_EQ(ScreenshotFileName(moment, 999, 1), "tfquiz-20260102-033005-999.png");
}

TEST(SaveScreenshot, WritesThePictureUnderANameNotTakenYet) {
  TemporaryDirectory directory;
  Frame frame;
  // The last pixel of the frame is coloured, so a picture cut short or with swapped channels would
  // show below.
  frame.at(639, 399) = Rgb{255, 136, 0};
  std::time_t second = 1'800'000'000;
  // 7,999 microseconds must be cut to 7 ms, not rounded to 8.
  auto when = std::chrono::system_clock::from_time_t(second) + std::chrono::microseconds(7'999);
  std::string first = SaveScreenshot(frame, directory.path(), when);
  std::string again = SaveScreenshot(frame, directory.path(), when);
  // A shot a millisecond later has a name of its own.
  std::string later = SaveScreenshot(frame, directory.path(), when + std::chrono::milliseconds(1));
  // File names use local time, so the expected name is worked out in the zone the test runs in.
  std::tm local{};
  localtime_r(&second, &local);
  EXPECT_EQ(first, ScreenshotFileName(local, 7, 1));
  EXPECT_EQ(again, ScreenshotFileName(local, 7, 2));
  EXPECT_EQ(later, ScreenshotFileName(local, 8, 1));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (directory.path() / first).c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  // Three bytes a pixel, rows unpadded: (399 * 640 + 639) * 3 = 767,997.
  size_t last = (399 * 640 + 639) * 3;
  EXPECT_EQ(pixels[last], 255);
  EXPECT_EQ(pixels[last + 1], 136);
  EXPECT_EQ(pixels[last + 2], 0);
  EXPECT_EQ(pixels[0], 0);

  EXPECT_THROW(SaveScreenshot(frame, directory.path() / "missing", when), std::runtime_error);
}

}  // namespace
}  // namespace tfquiz::testing
