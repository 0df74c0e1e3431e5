#pragma once
// Byte sources for the loader tests: bytes in memory, handed out in chunks of a chosen
// size so that every field boundary meets a buffer boundary somewhere.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "machine/run_time_error.h"
#include "program/questions/question_loader.h"

namespace tfquiz::testing {

class MemorySource : public DosFile {
 public:
  // sizeHint: what SizeHint tells, as a host file tells its size.
  explicit MemorySource(std::string_view bytes, size_t chunkBytes = SIZE_MAX, size_t sizeHint = 0)
      : bytes_(bytes), chunkBytes_(chunkBytes), sizeHint_(sizeHint) {}

  size_t Read(uint8_t* buffer, size_t size) override {
    ++readCalls;
    const size_t count = std::min({size, chunkBytes_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }

  size_t SizeHint() const override { return sizeHint_; }

  size_t bytesHandedOut() const { return position_; }
  int readCalls = 0;

 private:
  std::string bytes_;
  size_t chunkBytes_;
  size_t sizeHint_;
  size_t position_ = 0;
};

// Hands out its bytes, then fails with a disk error if it is read again.
class FailingAfterSource : public MemorySource {
 public:
  FailingAfterSource(std::string_view bytes, size_t chunkBytes, int16_t errorNumber)
      : MemorySource(bytes, chunkBytes), remaining_(bytes.size()), errorNumber_(errorNumber) {}

  size_t Read(uint8_t* buffer, size_t size) override {
    if (remaining_ == 0) RaiseError(errorNumber_);
    const size_t count = MemorySource::Read(buffer, size);
    remaining_ -= count;
    return count;
  }

 private:
  size_t remaining_;
  int16_t errorNumber_;
};

}  // namespace tfquiz::testing
