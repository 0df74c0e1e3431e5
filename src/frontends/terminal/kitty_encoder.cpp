#include "frontends/terminal/kitty_encoder.h"

#include <zlib.h>

#include <span>
#include <stdexcept>
#include <vector>

namespace tfquiz {

namespace {

// The protocol takes at most this many base64 bytes a command.
constexpr size_t kChunkBytes = 4096;

void AppendBase64(const uint8_t* data, size_t size, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t start = out.size();
  out.resize(start + (size + 2) / 3 * 4);
  char* digit = out.data() + start;
  size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const uint32_t group = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
    *digit++ = kDigits[(group >> 18) & 63];
    *digit++ = kDigits[(group >> 12) & 63];
    *digit++ = kDigits[(group >> 6) & 63];
    *digit++ = kDigits[group & 63];
  }
  if (at < size) {
    const uint32_t group = (data[at] << 16) | (at + 1 < size ? data[at + 1] << 8 : 0);
    *digit++ = kDigits[(group >> 18) & 63];
    *digit++ = kDigits[(group >> 12) & 63];
    *digit++ = at + 1 < size ? kDigits[(group >> 6) & 63] : '=';
    *digit++ = '=';
  }
}

// The compressor and its buffers, kept from frame to frame: fresh ones would cost more
// than the compression itself (their pages are new every time). The terminal's thread
// alone encodes.
class Compressor {
 public:
  Compressor() {
    // As compress2 at the fastest level: the picture's large plain areas pack well at
    // any level.
    if (deflateInit(&stream_, 1) != Z_OK) throw std::runtime_error("zlib did not start");
  }
  ~Compressor() { deflateEnd(&stream_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // The pixels of area (in the shown picture's pixels), compressed; valid until the
  // next call.
  std::span<const uint8_t> Compress(const ShownPixels& shown, PixelArea area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    if (deflateReset(&stream_) != Z_OK) throw std::runtime_error("zlib could not start over");
    packed_.resize(deflateBound(&stream_, rowBytes * height));
    stream_.next_out = packed_.data();
    stream_.avail_out = static_cast<uInt>(packed_.size());
    static_assert(sizeof(Rgb) == 3, "a frame's pixels are its RGB bytes");
    row_.resize(rowBytes);
    for (int y = 0; y < height; ++y) {
      if (shown.scale == 1) {
        // The picture's own bytes.
        const Rgb* source = &shown.at(area.left, area.top + y);
        stream_.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(source));
      } else {
        uint8_t* at = row_.data();
        for (int x = 0; x < width; ++x) {
          const Rgb& pixel = shown.at(area.left + x, area.top + y);
          *at++ = pixel.r;
          *at++ = pixel.g;
          *at++ = pixel.b;
        }
        stream_.next_in = row_.data();
      }
      stream_.avail_in = static_cast<uInt>(rowBytes);
      if (deflate(&stream_, y + 1 == height ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR ||
          stream_.avail_in != 0) {
        throw std::runtime_error("zlib could not compress the picture");
      }
    }
    if (height == 0 && deflate(&stream_, Z_FINISH) == Z_STREAM_ERROR) {
      throw std::runtime_error("zlib could not compress the picture");
    }
    return {packed_.data(), stream_.total_out};
  }

 private:
  z_stream stream_{};
  std::vector<uint8_t> packed_;
  std::vector<uint8_t> row_;
};

// The pixels of area as zlib-compressed RGB in base64, into encoded.
void EncodePixels(const ShownPixels& shown, PixelArea area, std::string& encoded) {
  static Compressor compressor;
  const std::span<const uint8_t> packed = compressor.Compress(shown, area);
  encoded.clear();
  encoded.reserve((packed.size() + 2) / 3 * 4);
  AppendBase64(packed.data(), packed.size(), encoded);
}

// The base64 text of the last frame, kept for the same reason.
std::string& EncodedBuffer() {
  static std::string encoded;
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
  std::string& encoded = EncodedBuffer();
  EncodePixels(shown, all, encoded);
  AppendCommands(all, "a=T,i=1,p=1,q=2,C=1", encoded, out);
}

bool EncodeKittyChange(const ShownPixels& shown, PixelArea area, std::string& out) {
  std::string& encoded = EncodedBuffer();
  EncodePixels(shown, area, encoded);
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
