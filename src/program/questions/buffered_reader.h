#pragma once
// The loader's view of a question file: a byte buffer over a DosFile whose data end at
// the end of the file or at the first 0x1A (Ctrl-Z), whichever comes first. The field
// readers scan the buffer directly, so no call is made per byte.
//
// The buffer also holds the texts: a text's bytes stay where they were read, moved
// down only over bytes the text drops, and what lies between the texts (answers,
// separators) is read over by the next piece of the file. The buffer is a row of
// blocks that the bank keeps, so the texts are never copied, and memory is taken a
// block at a time; a text is moved whole into the next block when its block is full.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "program/questions/question_bank.h"

namespace tfquiz {

class DosFile;

// Where a text stands: its block (counted from the reader's first) and its bytes there.
struct TextSpan {
  size_t block = 0;
  size_t offset = 0;
  size_t size = 0;
};

class BufferedReader {
 public:
  static constexpr int kEndOfData = -1;
  // A piece this large is still in the cache when it is scanned.
  static constexpr size_t kDefaultReadBytes = 256 * 1024;
  // The least room a read is given; the last block of a file of known size gets just
  // this beyond the file's end.
  static constexpr size_t kLeastReadRoom = 4096;
  // Memory is taken this much at a time: small against the largest file, so that a load
  // again holds little more than its texts and the older ones it has not yet read anew,
  // large against the longest text, which is moved at most once per block.
  static constexpr size_t kDefaultBlockBytes = 1 << 20;

  // Appends the blocks it reads into to blocks, the one being filled last; takes them
  // from spares where one fits.
  BufferedReader(DosFile& file, std::vector<TextBlock>& blocks, std::vector<TextBlock>& spares,
                 size_t blockBytes = kDefaultBlockBytes, size_t readBytes = kDefaultReadBytes);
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
    return {reinterpret_cast<const char*>(buffer_ + textStart_), writeEnd_ - textStart_};
  }
  // Shortens the text to size bytes.
  void CutText(size_t size) { writeEnd_ = textStart_ + size; }
  TextSpan EndText();

  // Where in blocks the reader's first block stands.
  size_t firstBlock() const { return firstBlock_; }
  size_t blockBytes() const { return blockBytes_; }

 private:
  // Reads the next piece once the buffer is used up; false at the end of the data.
  bool Refill();
  // Appends a block and moves the open text into it.
  void StartBlock();
  // The bytes of a block that begins with openBytes of the open text.
  size_t BlockBytesFor(size_t openBytes) const;
  size_t OffsetOf(const uint8_t* at) const { return static_cast<size_t>(at - buffer_); }
  // Where the next piece is read to: behind the open text, else behind the last kept.
  size_t ReadStart() const { return textOpen_ ? writeEnd_ : keptEnd_; }

  DosFile& file_;
  std::vector<TextBlock>& blocks_;
  std::vector<TextBlock>& spares_;
  size_t blockBytes_;
  size_t leastRoom_;  // kLeastReadRoom, or less for blocks too small for it to be little
  size_t readBytes_;
  size_t sizeHint_;
  size_t bytesRead_ = 0;
  size_t firstBlock_;
  uint8_t* buffer_ = nullptr;  // the bytes of blocks_.back()
  size_t capacity_ = 0;
  const uint8_t* position_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool dataEnded_ = false;  // end of the file seen, or a 0x1A found
  size_t dataRead_ = 0;     // the data's bytes read into the buffer so far
  bool textOpen_ = false;
  size_t textStart_ = 0;
  size_t writeEnd_ = 0;  // the end of the text being read; never behind position_
  size_t keptEnd_ = 0;   // the end of the last text ended in the block being filled
};

}  // namespace tfquiz
