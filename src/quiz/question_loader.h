#pragma once
// Reads a question file into the QuestionBank: fields taken in pairs, text then answer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/dos_file_system.h"
#include "quiz/question_bank.h"

namespace tfquiz {

// Where the loader's bytes come from (a DOS file, a host file, memory).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes; 0 at the end. May raise a disk error.
  virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

// Opens path through the DOS file service, reads it and closes it on every way out.
// count receives the number of questions; after an error it keeps its old value.
void LoadQuestions(const DosFileSystem& files, std::string_view path, QuestionBank& bank,
                   int16_t& count);
// The same over any byte source.
void LoadQuestionsFrom(ByteSource& source, QuestionBank& bank, int16_t& count);

}  // namespace tfquiz
