#include "program/questions/buffered_reader.h"

#include <algorithm>
#include <cstring>

#include "machine/dos/dos_file_system.h"
#include "program/questions/question_bank.h"

namespace tfquiz {

namespace {
constexpr uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z: nothing behind it is data
}

BufferedReader::BufferedReader(DosFile& file, TextBlock& spare, size_t readBytes)
    : file_(file), readBytes_(readBytes) {
  // Room for the whole file and the read that finds its end.
  const size_t hint = std::min(file.SizeHint(), kMostBytesAtOnce);
  const size_t wanted = hint != 0 ? hint + kLeastReadRoom : readBytes_;
  // A spare far larger than the file (left from a larger one) is not kept on.
  if (spare.capacity >= wanted && spare.capacity <= 2 * wanted) {
    buffer_ = std::move(spare.bytes);
    capacity_ = spare.capacity;
  } else {
    spare.bytes.reset();
    buffer_.reset(new uint8_t[wanted]);
    capacity_ = wanted;
  }
  spare.size = spare.capacity = 0;
  position_ = end_ = buffer_.get();
}

void BufferedReader::TakeBuffer(TextBlock& block) {
  block.bytes = std::move(buffer_);
  block.size = keptEnd_;
  block.capacity = capacity_;
  position_ = end_ = nullptr;
}

bool BufferedReader::Refill() {
  if (dataEnded_) return false;
  // Everything buffered is taken: what is not a text's is read over.
  const size_t at = textOpen_ ? writeEnd_ : keptEnd_;
  if (capacity_ - at < kLeastReadRoom) {
    const size_t grown = std::max(capacity_ + capacity_ / 2, at + readBytes_);
    std::unique_ptr<uint8_t[]> larger(new uint8_t[grown]);
    std::memcpy(larger.get(), buffer_.get(), at);
    buffer_ = std::move(larger);
    capacity_ = grown;
  }
  uint8_t* const start = buffer_.get() + at;
  position_ = end_ = start;
  const size_t got = file_.Read(start, std::min(capacity_ - at, readBytes_));
  if (got == 0) {
    dataEnded_ = true;
    return false;
  }
  size_t dataBytes = got;
  if (const void* mark = std::memchr(start, kEndOfFileMark, got)) {
    // The file is not read again after the mark.
    dataBytes = static_cast<size_t>(static_cast<const uint8_t*>(mark) - start);
    dataEnded_ = true;
  }
  end_ = start + dataBytes;
  dataRead_ += dataBytes;
  return dataBytes != 0;
}

void BufferedReader::BeginText() {
  textOpen_ = true;
  textStart_ = writeEnd_ = OffsetOf(position_);
}

void BufferedReader::AppendText(const uint8_t* from, size_t count) {
  const size_t fromOffset = OffsetOf(from);
  if (writeEnd_ == textStart_) {
    // Nothing kept yet: the text begins where these bytes stand.
    textStart_ = writeEnd_ = fromOffset;
  } else if (fromOffset != writeEnd_) {
    std::memmove(buffer_.get() + writeEnd_, from, count);
  }
  writeEnd_ += count;
}

TextSpan BufferedReader::EndText() {
  textOpen_ = false;
  keptEnd_ = writeEnd_;
  return {textStart_, writeEnd_ - textStart_};
}

}  // namespace tfquiz
