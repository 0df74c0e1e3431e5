// Any bytes as a question file: the loader may only end with a run-time error, and
// how the file is cut into reads must not change what it makes of it; the checker's
// report for the page is UTF-8 with every control character escaped.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>

#include "app/question_check_json.h"
#include "app/question_checker.h"
#include "host/text/utf8.h"
#include "machine/run_time_error.h"
#include "program/questions/question_loader.h"

namespace {

using tfquiz::DosFile;
using tfquiz::QuestionBank;

class ChunkedSource final : public DosFile {
 public:
  ChunkedSource(std::string_view bytes, size_t chunkBytes, size_t sizeHint = 0)
      : bytes_(bytes), chunkBytes_(chunkBytes), sizeHint_(sizeHint) {}
  size_t Read(uint8_t* buffer, size_t size) override {
    const size_t count = std::min({size, chunkBytes_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  size_t SizeHint() const override { return sizeHint_; }

 private:
  std::string_view bytes_;
  size_t chunkBytes_;
  size_t sizeHint_;
  size_t position_ = 0;
};

struct Outcome {
  int16_t error = 0;
  int16_t count = -1;
};

// blockBytes: the loader's blocks, 0 for the program's.
Outcome Load(std::string_view bytes, size_t chunkBytes, size_t sizeHint, QuestionBank& bank,
             size_t blockBytes = 0) {
  ChunkedSource source(bytes, chunkBytes, sizeHint);
  Outcome outcome;
  try {
    if (blockBytes != 0) {
      tfquiz::LoadQuestionsInBlocksOf(blockBytes, source, bank, outcome.count);
    } else {
      tfquiz::LoadQuestionsFrom(source, bank, outcome.count);
    }
  } catch (const tfquiz::RunTimeError& failure) {
    outcome.error = failure.number();
  }
  return outcome;
}

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto whole = std::make_unique<QuestionBank>();
  static auto chunked = std::make_unique<QuestionBank>();
  static auto blocked = std::make_unique<QuestionBank>();
  if (size == 0) return 0;
  // The first byte chooses the size of the reads of the second load, and of the blocks
  // of the third, which are read into again where the earlier load's texts are read anew.
  const size_t chunkBytes = data[0] % 7 + 1;
  const size_t blockBytes = 8 + data[0] / 7 * 4;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Both banks hold what an earlier load left, which the entries a load does not reach
  // (or reaches only to fail) keep.
  static const std::string earlierFile = [] {
    std::string file;
    for (int number = 1; number <= tfquiz::kMaxQuestions; ++number) {
      file += "earlier " + std::to_string(number) + ",1\r\n";
    }
    return file;
  }();
  *whole = QuestionBank();
  *chunked = QuestionBank();
  *blocked = QuestionBank();
  Load(earlierFile, SIZE_MAX, 0, *whole);
  Load(earlierFile, SIZE_MAX, 0, *chunked);
  Load(earlierFile, SIZE_MAX, 0, *blocked, blockBytes);
  // One in one piece with its size known, one cut into small reads, one in small blocks.
  const Outcome first = Load(bytes, SIZE_MAX, bytes.size(), *whole);
  const Outcome second = Load(bytes, chunkBytes, 0, *chunked);
  const Outcome third = Load(bytes, chunkBytes, 0, *blocked, blockBytes);
  Require(first.error == second.error && first.count == second.count);
  Require(first.error == third.error && first.count == third.count);
  if (first.error == 0) Require(first.count >= 0 && first.count <= tfquiz::kMaxQuestions);
  for (int number = 1; number <= tfquiz::kMaxQuestions; ++number) {
    Require(whole->texts[number] == chunked->texts[number]);
    Require(whole->answers[number] == chunked->answers[number]);
    Require(whole->texts[number] == blocked->texts[number]);
    Require(whole->answers[number] == blocked->answers[number]);
    Require(whole->texts[number].size() <= 32767);
  }

  ChunkedSource source(bytes, SIZE_MAX);
  std::ostringstream out;
  std::ostringstream err;
  const int status = tfquiz::CheckQuestions(source, out, err);
  Require(status == (first.error == 0 ? 0 : 1));

  const std::string json = tfquiz::CheckQuestionBytesJson(bytes);
  Require(!tfquiz::FirstInvalidUtf8(json).has_value());
  Require(std::none_of(json.begin(), json.end(),
                       [](char byte) { return static_cast<uint8_t>(byte) < 0x20; }));
  Require(json.starts_with(first.error == 0 ? "{\"status\":0," : "{\"status\":1,"));
  return 0;
}
