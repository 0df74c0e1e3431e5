#include "frontends/terminal/kitty_encoder.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace tfquiz {

namespace {

// The protocol takes at most this many base64 bytes a command.
constexpr size_t kChunkBytes = 4096;

void AppendBase64(const uint8_t* data, size_t size, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const uint32_t group = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += kDigits[(group >> 6) & 63];
    out += kDigits[group & 63];
  }
  if (at < size) {
    const uint32_t group = (data[at] << 16) | (at + 1 < size ? data[at + 1] << 8 : 0);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += at + 1 < size ? kDigits[(group >> 6) & 63] : '=';
    out += '=';
  }
}

// The pixels of area, scaled, as zlib-compressed RGB in base64.
std::string EncodedPixels(const ShownPixels& shown, PixelArea area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint8_t* at = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb& pixel = shown.at(area.left + x, area.top + y);
      *at++ = pixel.r;
      *at++ = pixel.g;
      *at++ = pixel.b;
    }
  }
  uLongf packedSize = compressBound(rgb.size());
  std::vector<uint8_t> packed(packedSize);
  // The fastest level: the picture's large plain areas pack well at any level.
  if (compress2(packed.data(), &packedSize, rgb.data(), rgb.size(), 1) != Z_OK) {
    throw std::runtime_error("zlib could not compress the picture");
  }
  std::string encoded;
  encoded.reserve((packedSize + 2) / 3 * 4);
  AppendBase64(packed.data(), packedSize, encoded);
  return encoded;
}

// The encoded pixels of area in chunks, the first after header.
void AppendCommands(PixelArea area, const std::string& header, const std::string& encoded,
                    std::string& out) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  for (size_t begin = 0; begin == 0 || begin < encoded.size(); begin += kChunkBytes) {
    const bool more = begin + kChunkBytes < encoded.size();
    out += "\x1B_G";
    if (begin == 0) {
      out += header + ",f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(encoded, begin, kChunkBytes);
    out += "\x1B\\";
  }
}

}  // namespace

void EncodeKittyImage(const ShownPixels& shown, std::string& out) {
  // Transmit and show, replacing image 1; no replies (q=2), the cursor left (C=1).
  const PixelArea all{0, 0, shown.width, shown.height};
  AppendCommands(all, "a=T,i=1,p=1,q=2,C=1", EncodedPixels(shown, all), out);
}

bool EncodeKittyChange(const ShownPixels& shown, PixelArea area, std::string& out) {
  const std::string encoded = EncodedPixels(shown, area);
  if (encoded.size() > kChunkBytes) return false;
  // The image's own frame (r=1) gets the area's pixels in place.
  AppendCommands(
      area, "a=f,i=1,r=1,q=2,x=" + std::to_string(area.left) + ",y=" + std::to_string(area.top),
      encoded, out);
  return true;
}

void EncodeKittyImage(const Frame& frame, int scale, std::string& out) {
  EncodeKittyImage(ShownPixels::Of(frame, scale), out);
}

bool EncodeKittyChange(const Frame& frame, int scale, PixelArea area, std::string& out) {
  return EncodeKittyChange(
      ShownPixels::Of(frame, scale),
      PixelArea{area.left * scale, area.top * scale, area.right * scale, area.bottom * scale}, out);
}

}  // namespace tfquiz
