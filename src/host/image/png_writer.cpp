#include "host/image/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tfquiz {

namespace {

// Where libpng's writes go, and the first reason one failed.
struct PngOutput {
  int descriptor = -1;
  int writeError = 0;
};

extern "C" void WriteToDescriptor(png_structp png, png_bytep data, png_size_t size) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  while (size > 0) {
    const ssize_t written = write(output->descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      output->writeError = written < 0 ? errno : ENOSPC;
      png_error(png, "write failed");
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

extern "C" void FlushNothing(png_structp) {}

// libpng's own messages would be a second line; the reason is reported once, here.
extern "C" void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void QuietWarning(png_structp, png_const_charp) {}

// Returns the reason the picture could not be written, or "" when it was.
std::string EncodeInto(const Frame& frame, PngOutput& output) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory";
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return output.writeError ? std::strerror(output.writeError) : "the PNG encoder failed";
  }
  png_set_write_fn(png, &output, WriteToDescriptor, FlushNothing);
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(Rgb) == 3);
  for (int y = 0; y < kFrameHeight; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(&frame.at(0, y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return "";
}

// A name in the same directory, so that the rename is atomic, that no picture has.
int CreateTemporaryBeside(const std::string& hostPath, std::string& temporaryPath) {
  const std::filesystem::path target(hostPath);
  for (int attempt = 0;; ++attempt) {
    temporaryPath =
        (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid()) +
                                 "-" + std::to_string(attempt) + ".tmp"))
            .string();
    const int descriptor =
        open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST || attempt >= 100) return descriptor;
  }
}

// The file a chain of symbolic links ends at, which need not exist yet.
std::string LinkTarget(const std::string& hostPath) {
  namespace fs = std::filesystem;
  fs::path target(hostPath);
  std::error_code error;
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(target, error)); ++hop) {
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

[[noreturn]] void Fail(const std::string& hostPath, const std::string& reason) {
  throw std::runtime_error("cannot write " + hostPath + ": " + reason);
}

}  // namespace

void WritePng(const Frame& frame, const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    // A pipe or a device (/dev/stdout) takes the picture as it is written; renaming
    // over it would replace it.
    PngOutput output;
    do {
      output.descriptor = open(hostPath.c_str(), O_WRONLY | O_CLOEXEC);
    } while (output.descriptor < 0 && errno == EINTR);
    if (output.descriptor < 0) Fail(hostPath, std::strerror(errno));
    std::string reason = EncodeInto(frame, output);
    if (close(output.descriptor) != 0 && reason.empty()) reason = std::strerror(errno);
    if (!reason.empty()) Fail(hostPath, reason);
    return;
  }
  // A file appears whole under its name or not at all: a full disk leaves neither an
  // empty file nor half a picture behind. A link is followed, so it keeps its target.
  const std::string targetPath = LinkTarget(hostPath);
  std::string temporaryPath;
  PngOutput output;
  output.descriptor = CreateTemporaryBeside(targetPath, temporaryPath);
  if (output.descriptor < 0) Fail(hostPath, std::strerror(errno));
  std::string reason = EncodeInto(frame, output);
  if (close(output.descriptor) != 0 && reason.empty()) reason = std::strerror(errno);
  if (reason.empty() && std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
    reason = std::strerror(errno);
  if (!reason.empty()) {
    unlink(temporaryPath.c_str());
    Fail(hostPath, reason);
  }
}

}  // namespace tfquiz
