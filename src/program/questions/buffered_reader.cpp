#include "program/questions/buffered_reader.h"

#include <algorithm>
#include <cstring>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

namespace {

constexpr uint8_t kEndOfFileMark = 0x1A;  // Ctrl-Z: nothing behind it is data

// A spare of at least needed bytes and not far more, or a new block.
TextBlock TakeBlock(std::vector<TextBlock>& spares, size_t needed) {
  for (size_t index = spares.size(); index-- > 0;) {
    if (spares[index].capacity >= needed && spares[index].capacity <= 2 * needed) {
      TextBlock block = std::move(spares[index]);
      spares.erase(spares.begin() + static_cast<std::ptrdiff_t>(index));
      block.size = 0;
      return block;
    }
  }
  TextBlock block;
  block.bytes.reset(new uint8_t[needed]);
  block.capacity = needed;
  return block;
}

}  // namespace

BufferedReader::BufferedReader(DosFile& file, std::vector<TextBlock>& blocks,
                               std::vector<TextBlock>& spares, size_t blockBytes, size_t readBytes)
    : file_(file),
      blocks_(blocks),
      spares_(spares),
      blockBytes_(blockBytes),
      leastRoom_(std::clamp<size_t>(blockBytes / 16, 1, kLeastReadRoom)),
      readBytes_(readBytes),
      sizeHint_(file.SizeHint()),
      firstBlock_(blocks.size()) {
  StartBlock();
  position_ = end_ = buffer_;
}

size_t BufferedReader::BlockBytesFor(size_t openBytes) const {
  // The open text, the rest of a file of known size and the read that finds its end in
  // one block, if they fit in one; a file that outgrew its size is read on in whole
  // blocks.
  if (bytesRead_ < sizeHint_) {
    const size_t all = openBytes + (sizeHint_ - bytesRead_) + leastRoom_;
    if (all <= blockBytes_) return all;
  }
  if (openBytes + leastRoom_ <= blockBytes_) return blockBytes_;
  // Only blocks smaller than the longest text get here: room to double it.
  return 2 * openBytes + leastRoom_;
}

void BufferedReader::StartBlock() {
  const size_t openBytes = textOpen_ ? writeEnd_ - textStart_ : 0;
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 1);
  TextBlock block = TakeBlock(spares_, BlockBytesFor(openBytes));
  if (openBytes != 0) std::memcpy(block.bytes.get(), buffer_ + textStart_, openBytes);
  blocks_.push_back(std::move(block));  // room reserved above
  buffer_ = blocks_.back().bytes.get();
  capacity_ = blocks_.back().capacity;
  keptEnd_ = 0;
  textStart_ = 0;
  writeEnd_ = openBytes;
}

bool BufferedReader::Refill() {
  if (dataEnded_) return false;
  // Everything buffered is taken: what is not a text's is read over.
  if (capacity_ - ReadStart() < leastRoom_) StartBlock();
  const size_t at = ReadStart();
  uint8_t* const start = buffer_ + at;
  position_ = end_ = start;
  const size_t got = file_.Read(start, std::min(capacity_ - at, readBytes_));
  bytesRead_ += got;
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
    std::memmove(buffer_ + writeEnd_, from, count);
  }
  writeEnd_ += count;
}

TextSpan BufferedReader::EndText() {
  textOpen_ = false;
  const TextSpan span{blocks_.size() - 1 - firstBlock_, textStart_, writeEnd_ - textStart_};
  // An empty text keeps nothing: the next piece may still go behind the last one kept.
  if (span.size != 0) {
    keptEnd_ = writeEnd_;
    blocks_.back().size = keptEnd_;
  }
  return span;
}

}  // namespace tfquiz
