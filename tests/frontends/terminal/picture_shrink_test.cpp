// The picture shrunk for a terminal with fewer pixels than one picture: the size it
// gets, and what each of its pixels shows of the frame.

#include "frontends/terminal/picture_shrink.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

namespace tfquiz {
namespace {

TEST(PictureShrink, TheLargestSizeAtTheAspectHalfWhenCloseNothingBelowHalf) {
  struct Case {
    int widthPx, heightPx;
    ShrunkSize size;
  } cases[] = {
      {640, 400, {}},           // one whole picture fits: not shrunk
      {1920, 1080, {}},         //
      {639, 400, {639, 399}},   // 639 * 400 / 640 = 399.4
      {480, 312, {480, 300}},   // xterm's 80 x 24 cells of 6 x 13
      {560, 350, {560, 350}},   //
      {640, 300, {480, 300}},   // the height decides
      {352, 400, {352, 220}},   // 10 % over half: smoothed as it is
      {351, 400, {320, 200}},   // closer: exactly half
      {1000, 200, {320, 200}},  //
      {319, 400, {}},           // below half: too small to read
      {1000, 199, {}},          //
      {0, 0, {}},               //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShrunkPictureSize(c.widthPx, c.heightPx), c.size) << c.widthPx << "x" << c.heightPx;
  }
}

Frame RandomFrame(int colors, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Rgb> palette;
  for (int i = 0; i < colors; ++i) {
    palette.push_back(Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                          static_cast<uint8_t>(random())});
  }
  Frame frame;
  for (Rgb& pixel : frame.pixels) pixel = palette[random() % palette.size()];
  return frame;
}

TEST(PictureShrink, AtHalfEachPixelIsTheMeanOfItsTwoByTwo) {
  const Frame frame = RandomFrame(16, 1);
  ShrunkImage image;
  ShrinkFrame(frame, {320, 200}, ShrinkColors::Blend, image);
  ASSERT_EQ(image.pixels.size(), 320u * 200u);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      auto mean = [&](uint8_t Rgb::*channel) {
        const int sum = frame.at(2 * x, 2 * y).*channel + frame.at(2 * x + 1, 2 * y).*channel +
                        frame.at(2 * x, 2 * y + 1).*channel +
                        frame.at(2 * x + 1, 2 * y + 1).*channel;
        return (sum + 2) / 4;
      };
      const Rgb& shown = image.pixels[static_cast<size_t>(y) * 320 + x];
      ASSERT_LE(std::abs(shown.r - mean(&Rgb::r)), 1) << x << "," << y;
      ASSERT_LE(std::abs(shown.g - mean(&Rgb::g)), 1) << x << "," << y;
      ASSERT_LE(std::abs(shown.b - mean(&Rgb::b)), 1) << x << "," << y;
    }
  }
}

TEST(PictureShrink, EachPixelShowsOnlyWhatItCovers) {
  // At any size: a plain frame stays plain (the shares make one whole), and a pixel
  // kept in the frame's colours takes one of the colours under it.
  const Frame frame = RandomFrame(6, 2);
  Frame plain;
  for (Rgb& pixel : plain.pixels) pixel = Rgb{200, 17, 99};
  for (ShrunkSize size : {ShrunkSize{480, 300}, ShrunkSize{639, 399}, ShrunkSize{357, 223}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    ShrunkImage image;
    ShrinkFrame(plain, size, ShrinkColors::Blend, image);
    for (const Rgb& pixel : image.pixels) ASSERT_EQ(pixel, (Rgb{200, 17, 99}));
    ShrinkFrame(frame, size, ShrinkColors::KeepFrameColors, image);
    for (int y = 0; y < size.height; ++y) {
      for (int x = 0; x < size.width; ++x) {
        std::set<std::tuple<int, int, int>> under;
        for (int sy = y * 400 / size.height; sy * size.height < (y + 1) * 400; ++sy) {
          for (int sx = x * 640 / size.width; sx * size.width < (x + 1) * 640; ++sx) {
            const Rgb& pixel = frame.at(sx, sy);
            under.insert({pixel.r, pixel.g, pixel.b});
          }
        }
        const Rgb& shown = image.pixels[static_cast<size_t>(y) * size.width + x];
        ASSERT_EQ(under.count({shown.r, shown.g, shown.b}), 1u) << x << "," << y;
      }
    }
  }
}

TEST(PictureShrink, AStrokeOfOnePixelSurvivesInTheFramesColours) {
  // A character's strokes, one dot wide, on a plain ground, down and across, wherever
  // they fall between two shown pixels.
  for (int at = 0; at < 400; ++at) {
    Frame down, across;
    for (int y = 0; y < 400; ++y) down.at(at, y) = Rgb{255, 255, 255};
    for (int x = 0; x < 640; ++x) across.at(x, at) = Rgb{255, 255, 255};
    ShrunkImage image;
    ShrinkFrame(down, {480, 300}, ShrinkColors::KeepFrameColors, image);
    int white = 0;
    for (int x = 0; x < 480; ++x) white += image.pixels[150 * 480 + x] == Rgb{255, 255, 255};
    ASSERT_EQ(white, 1) << "column " << at;
    ShrinkFrame(across, {480, 300}, ShrinkColors::KeepFrameColors, image);
    white = 0;
    for (int y = 0; y < 300; ++y) white += image.pixels[y * 480 + 240] == Rgb{255, 255, 255};
    ASSERT_EQ(white, 1) << "row " << at;
  }
}

TEST(PictureShrink, TheAreaShownOfAChange) {
  EXPECT_EQ(ShrunkArea(PixelArea{0, 0, 640, 400}, {480, 300}), (PixelArea{0, 0, 480, 300}));
  EXPECT_EQ(ShrunkArea(PixelArea{8, 16, 16, 32}, {480, 300}), (PixelArea{6, 12, 12, 24}));
  EXPECT_EQ(ShrunkArea(PixelArea{9, 17, 10, 18}, {480, 300}), (PixelArea{6, 12, 8, 14}));
  EXPECT_TRUE(ShrunkArea(PixelArea{0, 0, 0, 0}, {480, 300}).empty());
}

}  // namespace
}  // namespace tfquiz
