#pragma once
// The loader's view of a question file: a byte buffer over a DosFile whose data end at
// the end of the file or at the first 0x1A (Ctrl-Z), whichever comes first. The field
// readers scan the buffer directly, so no call is made per byte.
//
// The buffer also holds the texts: a text's bytes stay where they were read, moved
// down only over bytes the text drops, and what lies between the texts (answers,
// separators) is read over by the next piece of the file. The buffer is handed to the
// bank at the end, so the texts are never copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace tfquiz {

class DosFile;
struct TextBlock;

// Where a text stands in the buffer.
struct TextSpan {
  size_t offset = 0;
  size_t size = 0;
};

class BufferedReader {
 public:
  static constexpr int kEndOfData = -1;
  // A piece this large is still in the cache when it is scanned.
  static constexpr size_t kDefaultReadBytes = 256 * 1024;
  // The least room a read is given; a file of known size gets just this beyond it.
  static constexpr size_t kLeastReadRoom = 4096;
  // A larger file is not taken in one piece: it can only be that large by its answers.
  static constexpr size_t kMostBytesAtOnce = 48 << 20;

  // Reads into spare when it fits the file, else gives it back.
  BufferedReader(DosFile& file, TextBlock& spare, size_t readBytes = kDefaultReadBytes);
  BufferedReader(const BufferedReader&) = delete;
  BufferedReader& operator=(const BufferedReader&) = delete;

  // The next byte without taking it, or kEndOfData. Looks at that byte only.
  int Peek() {
    if (position_ == end_ && !Refill()) return kEndOfData;
    return *position_;
  }
  bool AtEnd() { return Peek() == kEndOfData; }
  // How many bytes of the data have been taken: the offset in the file of the next.
  size_t taken() const { return dataRead_ - static_cast<size_t>(end_ - position_); }
  // Takes the byte that Peek has just shown.
  void Skip() { ++position_; }

  // The buffered bytes not yet taken, for scanning in bulk; empty when Peek would
  // have to refill.
  const uint8_t* position() const { return position_; }
  const uint8_t* end() const { return end_; }
  // Takes the buffered bytes up to newPosition (between position() and end()).
  void SetPosition(const uint8_t* newPosition) { position_ = newPosition; }

  // The text being read, built in the buffer from bytes already taken.
  void BeginText();
  // Adds the count bytes at from, which is position() (they are taken next).
  void AppendText(const uint8_t* from, size_t count);
  std::string_view text() const {
    return {reinterpret_cast<const char*>(buffer_.get() + textStart_), writeEnd_ - textStart_};
  }
  // Shortens the text to size bytes.
  void CutText(size_t size) { writeEnd_ = textStart_ + size; }
  TextSpan EndText();

  // The buffer, holding every text ended so far in its first size bytes.
  void TakeBuffer(TextBlock& block);

 private:
  // Reads the next piece once the buffer is used up; false at the end of the data.
  bool Refill();
  size_t OffsetOf(const uint8_t* at) const { return static_cast<size_t>(at - buffer_.get()); }

  DosFile& file_;
  size_t readBytes_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t capacity_ = 0;
  const uint8_t* position_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool dataEnded_ = false;  // end of the file seen, or a 0x1A found
  size_t dataRead_ = 0;     // the data's bytes read into the buffer so far
  bool textOpen_ = false;
  size_t textStart_ = 0;
  size_t writeEnd_ = 0;  // the end of the text being read; never behind position_
  size_t keptEnd_ = 0;   // the end of the last text ended
};

}  // namespace tfquiz
