#pragma once
// A PNG file (a harness snapshot, a screenshot, the icon) read back as RGB, in the
// form the X11 client captures a window in, so that the two compare directly.

#include <png.h>

#include <filesystem>
#include <optional>

#include "e2e/x11_test_client.h"

namespace tfquiz::testing {

inline std::optional<CapturedImage> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  CapturedImage picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

}  // namespace tfquiz::testing
