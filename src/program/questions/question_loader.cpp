#include "program/questions/question_loader.h"

#include <memory>
#include <new>
#include <string>

#include "machine/run_time_error.h"
#include "program/questions/buffered_reader.h"
#include "program/questions/question_fields.h"

namespace tfquiz {

namespace {

// A text is read aside and swapped into its entry once complete, so an entry keeps
// its old text when the field fails; the entry's old buffer is reused for the next
// field. A buffer far larger than its new text (left from an earlier, longer file) is
// given back rather than kept for the rest of the run.
void StoreText(std::string& entry, std::string& fieldText) {
  entry.swap(fieldText);
  if (entry.capacity() > 2 * entry.size() + 256) entry.shrink_to_fit();
}

void Load(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver* observer) {
  BufferedReader input(file);
  std::string fieldText;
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
    const TextFieldInfo textInfo = ReadTextField(input, fieldText);
    StoreText(bank.texts[questionNumber], fieldText);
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
