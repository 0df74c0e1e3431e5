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

// The blocks of earlier loads, each handed on to the spares (for this load to read
// into) once this load has read anew every entry that views it. Entries it does not
// reach keep their texts, and with them the blocks those view.
class OlderBlocks {
 public:
  // Takes stock of the bank's blocks before the load adds any.
  explicit OlderBlocks(QuestionBank& bank) : bank_(bank) {
    std::vector<TextBlock>& blocks = bank.textBlocks;
    std::vector<size_t> byAddress(blocks.size());
    for (size_t index = 0; index < blocks.size(); ++index) byAddress[index] = index;
    std::sort(byAddress.begin(), byAddress.end(), [&](size_t left, size_t right) {
      return AddressOf(blocks[left]) < AddressOf(blocks[right]);
    });
    std::vector<int> lastViewer(blocks.size(), 0);
    for (int number = 0; number <= kMaxQuestions; ++number) {
      const QuestionText& text = bank.texts[number];
      if (text.ownsBytes() || text.empty()) continue;
      const auto at = reinterpret_cast<uintptr_t>(text.view().data());
      const auto after = std::upper_bound(
          byAddress.begin(), byAddress.end(), at,
          [&](uintptr_t address, size_t index) { return address < AddressOf(blocks[index]); });
      if (after == byAddress.begin()) continue;
      const size_t index = *(after - 1);
      if (at - AddressOf(blocks[index]) >= blocks[index].size) continue;
      // Entry 0 is no question: no load reaches it.
      lastViewer[index] = number == 0 ? kMaxQuestions + 1 : number;
    }
    // Room for every block to become spare, and for the two the end of the load may add.
    bank.spareBlocks.reserve(bank.spareBlocks.size() + blocks.size() + 2);
    order_.reserve(blocks.size());
    for (size_t index = 0; index < blocks.size(); ++index) {
      order_.push_back({lastViewer[index], index});
    }
    std::sort(order_.begin(), order_.end(), [](const Release& left, const Release& right) {
      return left.lastViewer < right.lastViewer;
    });
    Reached(0);  // the blocks no text views
  }

  // Entries 1 to number are read anew.
  void Reached(int number) noexcept {
    for (; next_ < order_.size() && order_[next_].lastViewer <= number; ++next_) {
      TextBlock& block = bank_.textBlocks[order_[next_].index];
      // (A block whose bytes went with a load that failed to start holds nothing.)
      if (block.bytes != nullptr) bank_.spareBlocks.push_back(std::move(block));  // room reserved
      block = TextBlock();
    }
  }

 private:
  static uintptr_t AddressOf(const TextBlock& block) {
    return reinterpret_cast<uintptr_t>(block.bytes.get());
  }

  struct Release {
    int lastViewer = 0;  // the highest entry viewing the block; 0 for none
    size_t index = 0;    // in the bank's blocks
  };

  QuestionBank& bank_;
  std::vector<Release> order_;
  size_t next_ = 0;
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
void StoreTexts(const BufferedReader& input, const std::vector<ReadText>& texts,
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
  std::erase_if(blocks, [](const TextBlock& block) { return block.size == 0; });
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
    if (observer != nullptr) observer->OnFieldStart(questionNumber, FieldKind::kText);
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
    if (observer != nullptr) observer->OnFieldStart(questionNumber, FieldKind::kAnswer);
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
    StoreTexts(input, texts, bank);
    throw;
  }
  StoreTexts(input, texts, bank);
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
