#pragma once
// The loader's view of a question file: a byte buffer over a DosFile whose data
// end at the end of the file or at the first 0x1A (Ctrl-Z), whichever comes first.
// The field readers scan the buffer directly, so no call is made per byte.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tfquiz {

class DosFile;

class BufferedReader {
 public:
  static constexpr int kEndOfData = -1;
  static constexpr size_t kDefaultBufferBytes = 64 * 1024;

  explicit BufferedReader(DosFile& file, size_t bufferBytes = kDefaultBufferBytes);
  BufferedReader(const BufferedReader&) = delete;
  BufferedReader& operator=(const BufferedReader&) = delete;

  // The next byte without taking it, or kEndOfData. Looks at that byte only.
  int Peek() {
    if (position_ == end_ && !Refill()) return kEndOfData;
    return *position_;
  }
  bool AtEnd() { return Peek() == kEndOfData; }
  // Takes the byte that Peek has just shown.
  void Skip() { ++position_; }

  // The buffered bytes not yet taken, for scanning in bulk; empty when Peek would
  // have to refill.
  const uint8_t* position() const { return position_; }
  const uint8_t* end() const { return end_; }
  // Takes the buffered bytes up to newPosition (between position() and end()).
  void SetPosition(const uint8_t* newPosition) { position_ = newPosition; }

 private:
  // Reads the next chunk once the buffer is used up; false at the end of the data.
  bool Refill();

  DosFile& file_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferBytes_;
  const uint8_t* position_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool dataEnded_ = false;  // end of the file seen, or a 0x1A found
};

}  // namespace tfquiz
