#pragma once
// What the machine's display should show, worked out from its rules instead of by the
// display composer: the 16-dot fonts as the program loads them, a model of the graphics
// page that banners paint dot by dot, and reports of where a 640 x 400 picture differs.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/font/machine_fonts.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

// Colours in failure messages as (r,g,b).
inline void PrintTo(const Rgb& color, std::ostream* out) {
  *out << "(" << int{color.r} << "," << int{color.g} << "," << int{color.b} << ")";
}

}  // namespace tfquiz

namespace tfquiz::testing {

// The Shinonome fonts from the system's X11 font directory, loaded once per test
// program; the picture cannot be checked without them, so their absence is a failure.
inline const GlyphSource& SystemFonts() {
  static const std::unique_ptr<GlyphSource> fonts = LoadMachineFonts(kDefaultFontDirectory);
  return *fonts;
}

inline bool GlyphDot(const FullWidthGlyph& glyph, int row, int column) {
  return glyph[row] & (0x8000 >> column);
}
inline bool GlyphDot(const HalfWidthGlyph& glyph, int row, int column) {
  return glyph[row] & (0x80 >> column);
}

inline std::string Describe(Rgb color) {
  return "(" + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
         std::to_string(color.b) + ")";
}

// A displayed picture, as the composer made it or as read back from a PNG.
struct Picture {
  int width = kFrameWidth;
  int height = kFrameHeight;
  std::vector<Rgb> pixels = std::vector<Rgb>(kFrameWidth * kFrameHeight);

  static Picture Of(const Frame& frame) {
    Picture picture;
    picture.pixels = frame.pixels;
    return picture;
  }
  Rgb at(int x, int y) const { return pixels[y * width + x]; }
};

// The pixels of raster lines firstY to lastY where the picture is not what expected
// says, as one line naming the count and the first few; empty when all match.
inline std::string Differences(const Picture& seen, int firstY, int lastY,
                               const std::function<Rgb(int x, int y)>& expected) {
  constexpr int kListed = 6;
  int count = 0;
  std::string listed;
  for (int y = firstY; y <= lastY; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      Rgb want = expected(x, y);
      if (seen.at(x, y) == want) continue;
      if (++count <= kListed) {
        listed += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                  Describe(seen.at(x, y)) + " not " + Describe(want) + ";";
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ in lines " + std::to_string(firstY) + "-" +
         std::to_string(lastY) + ":" + listed;
}

struct ListedPixel {
  int x, y;
  Rgb color;
};

// The listed pixels that do not show their colour, as one line; empty when all do.
inline std::string PixelsUnlike(const Picture& seen, std::initializer_list<ListedPixel> listed) {
  std::string unlike;
  for (const ListedPixel& pixel : listed) {
    Rgb color = seen.at(pixel.x, pixel.y);
    if (color == pixel.color) continue;
    unlike += " (" + std::to_string(pixel.x) + "," + std::to_string(pixel.y) + ") is " +
              Describe(color) + " not " + Describe(pixel.color) + ";";
  }
  return unlike;
}

// How many pixels of the rectangle (corners included) show the colour.
inline int CountColor(const Picture& picture, int x1, int y1, int x2, int y2, Rgb color) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += picture.at(x, y) == color;
  }
  return count;
}

// One 640 x 200 graphics page as the banner rules paint it: each set glyph dot a box
// of dotWidth x dotHeight pixels, the pen 16 dots wide per character, row r shifted
// right by (15 - r) * dotWidth * slant / 8 (truncated); 0 where nothing was painted.
class BannerPage {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;

  void Paint(int x, int y, const std::vector<uint16_t>& jisCodes, int dotWidth, int dotHeight,
             int entry, int slant, const GlyphSource& fonts) {
    for (size_t i = 0; i < jisCodes.size(); ++i) {
      const FullWidthGlyph glyph = fonts.FullWidth(jisCodes[i]);
      for (int row = 0; row < 16; ++row) {
        const int shift = (15 - row) * dotWidth * slant / 8;
        for (int column = 0; column < 16; ++column) {
          if (!GlyphDot(glyph, row, column)) continue;
          const int left = x + 16 * static_cast<int>(i) * dotWidth + column * dotWidth + shift;
          const int top = y + row * dotHeight;
          for (int py = top; py < top + dotHeight; ++py) {
            for (int px = left; px < left + dotWidth; ++px) {
              if (px >= 0 && px < kWidth && py >= 0 && py < kHeight)
                entries_[py * kWidth + px] = entry;
            }
          }
        }
      }
    }
  }
  int at(int x, int y) const { return entries_[y * kWidth + x]; }
  int Count(int pageLine, int entry) const {
    int count = 0;
    for (int x = 0; x < kWidth; ++x) count += at(x, pageLine) == entry;
    return count;
  }

 private:
  std::vector<int> entries_ = std::vector<int>(kWidth * kHeight, 0);
};

// Where the dots of known text lie on the display: each character's glyph in its 8 x 16
// cells (two cells for a full-width one) at a row and column counted from 1.
class TextInk {
 public:
  explicit TextInk(const GlyphSource& fonts) : fonts_(&fonts) {}

  void FullWidth(int row, int column, const std::vector<uint16_t>& jisCodes, Rgb ink) {
    for (uint16_t code : jisCodes) {
      const FullWidthGlyph glyph = fonts_->FullWidth(code);
      for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 16; ++dx) {
          if (GlyphDot(glyph, dy, dx)) Set((column - 1) * 8 + dx, (row - 1) * 16 + dy, ink);
        }
      }
      column += 2;
    }
  }
  void HalfWidth(int row, int column, const std::string& bytes, Rgb ink) {
    for (unsigned char byte : bytes) {
      const HalfWidthGlyph glyph = fonts_->HalfWidth(byte);
      for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
          if (GlyphDot(glyph, dy, dx)) Set((column - 1) * 8 + dx, (row - 1) * 16 + dy, ink);
        }
      }
      ++column;
    }
  }
  const std::optional<Rgb>& at(int x, int y) const { return ink_[y * kFrameWidth + x]; }
  int Count(int x1, int y1, int x2, int y2) const {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += at(x, y).has_value();
    }
    return count;
  }

 private:
  void Set(int x, int y, Rgb ink) { ink_[y * kFrameWidth + x] = ink; }

  const GlyphSource* fonts_;
  std::vector<std::optional<Rgb>> ink_ =
      std::vector<std::optional<Rgb>>(kFrameWidth * kFrameHeight);
};

// The JIS X 0208 codes of the banner texts, looked up by hand in the JIS table.
inline const std::vector<uint16_t> kTitleJis = {0x3F3F, 0x3536, 0x2541,
                                                0x2563, 0x2573, 0x2557};  // 真偽チャンプ
inline const std::vector<uint16_t> kFullTestJis = {0x416D, 0x3967, 0x2546, 0x2539,
                                                   0x2548};  // 総合テスト
inline const std::vector<uint16_t> kRandomTestJis = {0x2569, 0x2573, 0x2540, 0x2560,
                                                     0x2546, 0x2539, 0x2548};  // ランダムテスト

// The title screen's page: the shadow (entry 8) one pixel right of and below the face
// (entry 10), which is painted over it.
inline BannerPage TitlePage(const GlyphSource& fonts) {
  BannerPage page;
  page.Paint(17, 1, kTitleJis, 6, 1, 8, 2, fonts);
  page.Paint(16, 0, kTitleJis, 6, 1, 10, 2, fonts);
  return page;
}

// The eight text colours at full level: bit 0 blue, bit 1 green, bit 2 red.
inline constexpr Rgb kTextBlue{0, 0, 255};
inline constexpr Rgb kTextGreen{0, 255, 0};
inline constexpr Rgb kTextCyan{0, 255, 255};
inline constexpr Rgb kTextRed{255, 0, 0};
inline constexpr Rgb kTextYellow{255, 255, 0};
inline constexpr Rgb kTextWhite{255, 255, 255};

// The title screen's credit line and file line, the file line naming fileName.
inline TextInk TitleTextInk(const GlyphSource& fonts, const std::string& fileName) {
  TextInk ink(fonts);
  ink.FullWidth(1, 23, {0x2351, 0x2125}, kTextRed);    // Ｑ．
  ink.FullWidth(1, 27, {0x235A, 0x2125}, kTextGreen);  // Ｚ．
  ink.FullWidth(1, 31, {0x2358, 0x2125}, kTextBlue);   // Ｘ．
  ink.FullWidth(1, 35, {0x2121, 0x2357, 0x236F, 0x2372, 0x236B, 0x2373, 0x2368, 0x236F, 0x2370},
                kTextWhite);  // 　Ｗｏｒｋｓｈｏｐ
  ink.HalfWidth(1, 53, "  2000", kTextWhite);
  ink.FullWidth(25, 3, {0x2555, 0x2521, 0x2524, 0x256B, 0x2127}, kTextYellow);  // ファイル：
  ink.HalfWidth(25, 13, fileName, kTextYellow);
  return ink;
}

}  // namespace tfquiz::testing
