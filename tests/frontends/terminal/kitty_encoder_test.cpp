// Kitty images of the composed picture, read back by the test: the commands' keys,
// chunks of at most 4096 bytes of base64, and every pixel exact after inflating.

#include "frontends/terminal/kitty_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

namespace tfquiz {
namespace {

// Encoded kitty commands are turned back into pixels and compared with the frame they came from.
// ReadKitty joins the chunks of one image, passes the payload through FromBase64 and inflates it
// into a KittyImage; Difference then compares that with an area of the frame at a given scale. A
// non-empty fault means that keys and data are empty, so each test asserts on it before looking at
// either.
struct KittyImage {
  std::map<std::string, std::string> keys;  // of the first command
  std::vector<uint8_t> data;                // inflated
  std::string fault;
};

std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> bytes;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z')
      value = c - 'A';
    else if (c >= 'a' && c <= 'z')
      value = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      value = c - '0' + 52;
    else if (c == '+')
      value = 62;
    else if (c == '/')
      value = 63;
    else
      continue;  // padding
    // Old bits are not cleared: the shift pushes them up and the cast to a byte cuts them off. For
    // "TW" the values 19 and 22 give 1238 with 12 bits; shifted right by 4 that is 77, the letter
    // M, and 4 bits wait for the next character.
    group = (group << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<uint8_t>(group >> bits));
    }
  }
  return bytes;
}

KittyImage ReadKitty(const std::string& out) {
  KittyImage image;
  std::string payload;
  size_t at = 0;
  bool first = true, more = true;
  while (more) {
    const size_t begin = out.find("\x1B_G", at);
    if (begin == std::string::npos) return {{}, {}, "a chunk is missing"};
    const size_t end = out.find("\x1B\\", begin);
    const std::string command = out.substr(begin + 3, end - begin - 3);
    const size_t semicolon = command.find(';');
    std::map<std::string, std::string> keys;
    // When no comma is left before the semicolon, find returns a later position or npos, which is
    // larger than any index. Both are cut back to the semicolon, so the last pair ends there and k
    // steps past it to end the loop.
    for (size_t k = 0; k < semicolon;) {
      size_t comma = command.find(',', k);
      if (comma > semicolon) comma = semicolon;
      const std::string pair = command.substr(k, comma - k);
      keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
      k = comma + 1;
    }
    if (!first && keys.size() != 1) return {{}, {}, "a later chunk has keys besides m"};
    if (first) image.keys = keys;
    const std::string chunk = command.substr(semicolon + 1);
    if (chunk.size() > 4096) return {{}, {}, "a chunk over 4096 bytes"};
    payload += chunk;
    // A command without m reads as an empty string here and ends the image, just as m=0 does.
    more = keys["m"] == "1";
    first = false;
    at = end + 2;
  }
  if (payload.size() % 4 != 0) return {{}, {}, "base64 not in whole groups of four"};
  std::vector<uint8_t> packed = FromBase64(payload);
  // Three bytes make a pixel, so s=80 and v=34 call for 8160 bytes.
  const size_t size = std::stoul(image.keys["s"]) * std::stoul(image.keys["v"]) * 3;
  image.data.resize(size);
  // The zlib stream must end exactly where the data does.
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = image.data.data();
  stream.avail_out = static_cast<uInt>(size);
  const int result = inflate(&stream, Z_FINISH);
  // Too much data keeps inflate from reaching the end of the stream, bytes behind the stream leave
  // avail_in above 0, and too little data leaves avail_out above 0.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.avail_out == 0;
  inflateEnd(&stream);
  if (!whole) return {{}, {}, "the data is not one zlib stream of s x v x 3 bytes"};
  return image;
}

// Red and green follow the column and row, modulo 256, so a shift by one pixel shows. Blue
// alternates in squares of 16: pixel (200, 100) has 12 + 6 = 18, which is even, so its blue is 17.
Frame TestFrame() {
  Frame frame;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      frame.at(x, y) = Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                           static_cast<uint8_t>((x / 16 + y / 16) % 2 ? 255 : 17)};
    }
  }
  return frame;
}

// The area is in frame pixels with right and bottom exclusive, while the image and the position
// returned are in enlarged pixels. At scale 2, image columns 0 and 1 both map to the area's first
// column. The image must hold width x height pixels.
std::string Difference(const KittyImage& image, const Frame& frame, PixelArea area, int scale) {
  const int width = (area.right - area.left) * scale;
  const int height = (area.bottom - area.top) * scale;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb want = frame.at(area.left + x / scale, area.top + y / scale);
      const uint8_t* got = &image.data[(static_cast<size_t>(y) * width + x) * 3];
      if (got[0] != want.r || got[1] != want.g || got[2] != want.b) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

TEST(KittyEncoder, TheWholePictureArrivesExactAsImageOne) {
  const Frame frame = TestFrame();
  for (int scale : {1, 2}) {
    std::string out;
    EncodeKittyImage(frame, scale, out);
    const KittyImage image = ReadKitty(out);
    ASSERT_EQ(image.fault, "") << "scale " << scale;
    EXPECT_EQ(image.keys.at("a"), "T");
    EXPECT_EQ(image.keys.at("i"), "1");
    EXPECT_EQ(image.keys.at("f"), "24");
    EXPECT_EQ(image.keys.at("o"), "z");
    EXPECT_EQ(image.keys.at("q"), "2");  // no replies to read
    EXPECT_EQ(image.keys.at("C"), "1");  // the cursor stays, nothing scrolls
    EXPECT_EQ(image.keys.at("s"), std::to_string(640 * scale));
    EXPECT_EQ(image.keys.at("v"), std::to_string(400 * scale));
    EXPECT_EQ(Difference(image, frame, PixelArea{}, scale), "") << "scale " << scale;
  }
}

TEST(KittyEncoder, AChangeIsPaintedIntoTheImageAtItsPlace) {
  const Frame frame = TestFrame();
  // The order is left, top, right, bottom: 40 x 17 pixels at (100, 200). At scale 2 that gives the
  // x=200, y=400, s=80 and v=34 expected below.
  const PixelArea area{100, 200, 140, 217};
  std::string out;
  ASSERT_TRUE(EncodeKittyChange(frame, 2, area, out));
  const KittyImage image = ReadKitty(out);
  ASSERT_EQ(image.fault, "");
  EXPECT_EQ(image.keys.at("a"), "f");
  EXPECT_EQ(image.keys.at("i"), "1");
  EXPECT_EQ(image.keys.at("r"), "1");
  EXPECT_EQ(image.keys.at("x"), "200");
  EXPECT_EQ(image.keys.at("y"), "400");
  EXPECT_EQ(image.keys.at("s"), "80");
  EXPECT_EQ(image.keys.at("v"), "34");
  EXPECT_EQ(Difference(image, frame, area, 2), "");
}

TEST(KittyEncoder, AChangeTooLargeForOneCommandIsLeftToAWholeImage) {
  // The text already in out shows that a refusal neither appends to it nor clears it, so output
  // gathered earlier survives.
  std::string out = "before";
  EXPECT_FALSE(EncodeKittyChange(TestFrame(), 1, PixelArea{0, 0, 640, 200}, out));
  EXPECT_EQ(out, "before");
}

}  // namespace
}  // namespace tfquiz
