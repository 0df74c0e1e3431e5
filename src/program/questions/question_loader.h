#pragma once
// Reads a question file into the QuestionBank: fields taken in pairs, text then answer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/dos/dos_file_system.h"
#include "program/questions/question_bank.h"

namespace tfquiz {

// Opens path through the DOS file service, reads it and closes it on every way out.
// count receives the number of questions; after an error it keeps its old value.
void LoadQuestions(const DosFileSystem& files, std::string_view path, QuestionBank& bank,
                   int16_t& count);
// The same over a file already open (a DOS file, a host file, bytes in memory).
void LoadQuestionsFrom(DosFile& file, QuestionBank& bank, int16_t& count);

// How a field ended: what the next field begins with.
enum class FieldEnd : uint8_t {
  kComma,      // a comma closed it
  kLineEnd,    // a CR (with its LF) closed it
  kEndOfData,  // the data ended inside or right behind it
  kNextByte,   // a byte behind a closing quote or space was left to begin the next field
};

enum class FieldKind : uint8_t { kText, kAnswer };

struct TextFieldInfo {
  bool quoted = false;  // read in the quoted form (a quote first after the spaces)
  FieldEnd end = FieldEnd::kEndOfData;
};

struct AnswerFieldInfo {
  static constexpr size_t kKeptBytes = 256;
  std::string_view leadingBytes;  // the field's first bytes (NULs dropped), at most kKeptBytes
  size_t byteCount = 0;           // the field's length in bytes
  FieldEnd end = FieldEnd::kEndOfData;
};

// What the loader meets on its way, for tools that explain a file to its author.
// Nothing of the program's own use depends on it.
class LoadObserver {
 public:
  virtual ~LoadObserver() = default;
  // A field of question questionNumber is about to be read from the byte at
  // byteOffset of the file (spaces in front of it included).
  virtual void OnFieldStart(int questionNumber, FieldKind kind, size_t byteOffset) {
    (void)questionNumber;
    (void)kind;
    (void)byteOffset;
  }
  // The text field of the question is read (in bank.texts once the load ends).
  virtual void OnTextField(int questionNumber, const TextFieldInfo& info) {
    (void)questionNumber;
    (void)info;
  }
  // The bytes of the answer field are read; the number is taken from them next.
  virtual void OnAnswerField(int questionNumber, const AnswerFieldInfo& info) {
    (void)questionNumber;
    (void)info;
  }
  // The bank is full and the data go on: the rest is not read.
  virtual void OnQuestionLimit() {}
};

// LoadQuestionsFrom, telling observer about every field.
void LoadQuestionsFrom(DosFile& file, QuestionBank& bank, int16_t& count, LoadObserver& observer);

// LoadQuestionsFrom reading into blocks of blockBytes (the program's are 1 MiB): small
// ones put the ends of blocks inside texts, for tests and fuzzing.
void LoadQuestionsInBlocksOf(size_t blockBytes, DosFile& file, QuestionBank& bank, int16_t& count);

}  // namespace tfquiz
