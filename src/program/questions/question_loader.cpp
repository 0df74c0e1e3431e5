#include "program/questions/question_loader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "machine/run_time_error.h"
#include "program/questions/buffered_reader.h"
#include "program/questions/older_blocks.h"
#include "program/questions/question_fields.h"

namespace tfquiz {

namespace {

// A text read by this load: question number and where it stands in the buffer.
struct ReadText {
  int number = 0;
  TextSpan span;
};

// How many spares a load leaves for the next: the first blocks of a load again, read
// before any older block is free.
constexpr size_t kKeptSpareBlocks = 2;

// A block far larger than its texts (read without the file's size known, or around
// long answers) is exchanged for one that fits, unless memory for that runs out; the
// larger becomes spare.
void FitToTexts(TextBlock& block, std::vector<TextBlock>& spares) noexcept {
  if (block.capacity <= 2 * block.size + BufferedReader::kLeastReadRoom) return;
  try {
    TextBlock fitted;
    fitted.bytes.reset(new uint8_t[block.size]);
    std::copy_n(block.bytes.get(), block.size, fitted.bytes.get());
    fitted.size = fitted.capacity = block.size;
    std::swap(block, fitted);
    if (spares.size() < spares.capacity()) spares.push_back(std::move(fitted));
  } catch (const std::bad_alloc&) {
  }
}

// The entries read take their texts, however the load ended; the blocks no text views
// leave the bank's list. Throws nothing, so it may run while an error is on its way.
void StoreTexts(const BufferedReader& input, const std::vector<ReadText>& texts, OlderBlocks& older,
                QuestionBank& bank) noexcept {
  std::vector<TextBlock>& blocks = bank.textBlocks;
  std::vector<TextBlock>& spares = bank.spareBlocks;
  if (blocks.back().size == 0) {
    // Nothing kept in the block being filled: the texts in it are empty.
    if (spares.size() < spares.capacity()) spares.push_back(std::move(blocks.back()));
    blocks.back() = TextBlock();
  } else {
    FitToTexts(blocks.back(), spares);
  }
  for (const ReadText& text : texts) {
    // An empty text views no block, so that it never points into one given back.
    const std::string_view view =
        text.span.size == 0
            ? std::string_view()
            : std::string_view(
                  reinterpret_cast<const char*>(
                      blocks[input.firstBlock() + text.span.block].bytes.get() + text.span.offset),
                  text.span.size);
    bank.texts[text.number].View(view);
  }
  older.CopyOutSparseBlocks(texts.empty() ? 0 : texts.back().number);
  std::erase_if(blocks, [](const TextBlock& block) { return block.size == 0; });
  // (Only blocks smaller than the longest text are ever made larger than a block.)
  std::erase_if(spares,
                [&](const TextBlock& block) { return block.capacity > input.blockBytes(); });
  if (spares.size() > kKeptSpareBlocks) {
    spares.erase(spares.begin(), spares.end() - static_cast<std::ptrdiff_t>(kKeptSpareBlocks));
  }
}

void ReadFields(BufferedReader& input, QuestionBank& bank, int16_t& count,
                std::vector<ReadText>& texts, OlderBlocks& older, LoadObserver* observer) {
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
    older.Reached(questionNumber);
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

void Load(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver* observer,
          size_t blockBytes = BufferedReader::kDefaultBlockBytes) {
  // Everything that storing the texts needs is had before the first byte is read.
  std::vector<ReadText> texts;
  texts.reserve(kMaxQuestions + 1);
  OlderBlocks older(bank);
  BufferedReader input(file, bank.textBlocks, bank.spareBlocks, blockBytes);
  try {
    ReadFields(input, bank, count, texts, older, observer);
  } catch (...) {
    StoreTexts(input, texts, older, bank);
    throw;
  }
  StoreTexts(input, texts, older, bank);
}

void LoadReportingMemory(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver* observer,
                         size_t blockBytes = BufferedReader::kDefaultBlockBytes) {
  try {
    Load(file, bank, count, observer, blockBytes);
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

void LoadQuestionsInBlocksOf(size_t blockBytes, DosFile& file, QuestionBank& bank, int16_t& count) {
  LoadReportingMemory(file, bank, count, nullptr, blockBytes);
}

}  // namespace tfquiz
