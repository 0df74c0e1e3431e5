#include "program/questions/buffered_reader.h"

#include <cstring>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

namespace {
constexpr uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z: nothing behind it is data
}

BufferedReader::BufferedReader(DosFile& file, size_t bufferBytes)
    : file_(file), buffer_(new uint8_t[bufferBytes]), bufferBytes_(bufferBytes) {
  position_ = end_ = buffer_.get();
}

bool BufferedReader::Refill() {
  if (dataEnded_) return false;
  const size_t got = file_.Read(buffer_.get(), bufferBytes_);
  if (got == 0) {
    dataEnded_ = true;
    return false;
  }
  size_t dataBytes = got;
  if (const void* mark = std::memchr(buffer_.get(), kEndOfFileMark, got)) {
    // The file is not read again after the mark.
    dataBytes = static_cast<size_t>(static_cast<const uint8_t*>(mark) - buffer_.get());
    dataEnded_ = true;
  }
  position_ = buffer_.get();
  end_ = position_ + dataBytes;
  return dataBytes != 0;
}

}  // namespace tfquiz
