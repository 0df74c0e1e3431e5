/*
 * Saves a frame as an 8-bit RGB PNG with libpng and turns failures into std::runtime_error.
 */
#include "platform/screen/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tfquiz {

void WritePng(const Frame& frame, const std::string& hostPath) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error("cannot write " + hostPath + ": " + std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("cannot write " + hostPath + ": out of memory");
  }
  // libpng reports an error in the calls below by jumping back here. The jump runs no destructors,
  // so no object that needs one may be created between here and the last libpng call.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("cannot write " + hostPath);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The rows go to libpng as raw bytes, three per pixel with no padding.
  static_assert(sizeof(Rgb) == 3);
  for (int y = 0; y < kFrameHeight; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&frame.at(0, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The deleter drops what fclose returns, so buffered data is forced out here, where a full disk
  // can still be reported.
  if (std::fflush(file.get()) != 0)
    throw std::runtime_error("cannot write " + hostPath + ": " + std::strerror(errno));
}

}  // namespace tfquiz
