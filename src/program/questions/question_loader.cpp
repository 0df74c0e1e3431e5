#include "program/questions/question_loader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "machine/run_time_error.h"
#include "program/questions/buffered_reader.h"
#include "program/questions/question_fields.h"

namespace tfquiz {

namespace {

// A text read by this load: question number and where it stands in the buffer.
struct ReadText {
  int number = 0;
  TextSpan span;
};

bool Views(const TextBlock& block, const QuestionText& text) {
  const auto begin = reinterpret_cast<uintptr_t>(block.bytes.get());
  const auto at = reinterpret_cast<uintptr_t>(text.view().data());
  return !text.ownsBytes() && !text.empty() && at >= begin && at < begin + block.size;
}

// Gives back the blocks of earlier loads; a text still viewing one (an entry this load
// did not reach) is copied out of it first, unless memory for that runs out.
void ReleaseEarlierBlocks(QuestionBank& bank) {
  std::vector<TextBlock>& blocks = bank.textBlocks;
  for (size_t index = 0; index + 1 < blocks.size();) {
    try {
      for (QuestionText& text : bank.texts) {
        if (Views(blocks[index], text)) text.KeepOwnCopy();
      }
      bank.spareBlock = std::move(blocks[index]);  // for the next load to read into
      blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
    } catch (const std::bad_alloc&) {
      ++index;
    }
  }
}

// A block far larger than its texts (read without the file's size known, or around
// long answers) is given back for one that fits, unless memory for that runs out.
void FitToTexts(TextBlock& block) noexcept {
  if (block.capacity <= 2 * block.size + BufferedReader::kLeastReadRoom) return;
  try {
    std::unique_ptr<uint8_t[]> fitted(new uint8_t[block.size]);
    std::copy_n(block.bytes.get(), block.size, fitted.get());
    block.bytes = std::move(fitted);
    block.capacity = block.size;
  } catch (const std::bad_alloc&) {
  }
}

// The entries read take their texts, however the load ended: the buffer becomes the
// bank's newest block. Throws nothing, so it may run while an error is on its way.
void StoreTexts(BufferedReader& input, const std::vector<ReadText>& texts, QuestionBank& bank) {
  TextBlock block;
  input.TakeBuffer(block);
  FitToTexts(block);
  const char* const bytes = reinterpret_cast<const char*>(block.bytes.get());
  for (const ReadText& text : texts) {
    // An empty text views no block, so that it never points into one given back.
    const std::string_view view = text.span.size == 0
                                      ? std::string_view()
                                      : std::string_view(bytes + text.span.offset, text.span.size);
    bank.texts[text.number].View(view);
  }
  bank.textBlocks.push_back(std::move(block));  // room reserved before the load
  ReleaseEarlierBlocks(bank);
}

void ReadFields(BufferedReader& input, QuestionBank& bank, int16_t& count,
                std::vector<ReadText>& texts, LoadObserver* observer) {
  int questionNumber = 0;
  for (;;) {
    if (questionNumber == kMaxQuestions) {
      // The bank is full: nothing more is read, unless someone asks what is left.
      if (observer != nullptr && !input.AtEnd()) observer->OnQuestionLimit();
      break;
    }
    if (input.AtEnd()) break;
    ++questionNumber;
    if (observer != nullptr)
      observer->OnFieldStart(questionNumber, FieldKind::kText, input.taken());
    ReadText text{questionNumber, {}};
    const TextFieldInfo textInfo = ReadTextField(input, text.span);
    texts.push_back(text);  // room reserved before the load
    if (observer != nullptr) observer->OnTextField(questionNumber, textInfo);
    if (input.AtEnd()) {
      // A text without an answer stays in its entry but is no question.
      --questionNumber;
      break;
    }
    if (observer != nullptr)
      observer->OnFieldStart(questionNumber, FieldKind::kAnswer, input.taken());
    bank.answers[questionNumber] = ReadAnswerField(input, questionNumber, observer);
  }
  count = static_cast<int16_t>(questionNumber);
}

void Load(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver* observer) {
  // Everything that storing the texts needs is had before the first byte is read.
  std::vector<ReadText> texts;
  texts.reserve(kMaxQuestions + 1);
  bank.textBlocks.reserve(bank.textBlocks.size() + 1);
  BufferedReader input(file, bank.spareBlock);
  try {
    ReadFields(input, bank, count, texts, observer);
  } catch (...) {
    StoreTexts(input, texts, bank);
    throw;
  }
  StoreTexts(input, texts, bank);
}

void LoadReportingMemory(DosFile& file, QuestionBank& bank, int16_t& count,
                         LoadObserver* observer) {
  try {
    Load(file, bank, count, observer);
  } catch (const std::bad_alloc&) {
    RaiseError(error::kOutOfStringSpace);
  }
}

}  // namespace

void LoadQuestions(const DosFileSystem& files, std::string_view path, QuestionBank& bank,
                   int16_t& count) {
  try {
    // Closed by its destructor on every way out.
    const std::unique_ptr<DosFile> file = files.OpenForReading(path);
    Load(*file, bank, count, nullptr);
  } catch (const std::bad_alloc&) {
    RaiseError(error::kOutOfStringSpace);
  }
}

void LoadQuestionsFrom(DosFile& file, QuestionBank& bank, int16_t& count) {
  LoadReportingMemory(file, bank, count, nullptr);
}

void LoadQuestionsFrom(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver& observer) {
  LoadReportingMemory(file, bank, count, &observer);
}

}  // namespace tfquiz
