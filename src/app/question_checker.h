#pragma once
// `tfquiz --check FILE`: reads a question file from the host with the program's own
// loader and tells its author what the program will make of it, and what it most
// likely did not mean.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program/questions/question_loader.h"

namespace tfquiz {

// Loads the host file at hostPath ("-": standard input) and writes one line per
// question to out, warnings and a failure to err. Returns the exit status: 0 loaded,
// 1 failed.
int CheckQuestionFile(const std::string& hostPath, std::ostream& out, std::ostream& err);

// The same for a file already open (bytes in memory, for the page and the tests).
int CheckQuestions(DosFile& file, std::ostream& out, std::ostream& err);

// One thing the author most likely did not mean, or why the file does not load, in
// English and in Japanese (UTF-8). questionNumber is 0 when it concerns the whole file;
// fieldOffset is where the field it concerns begins in the file, in bytes, when it
// concerns one.
struct CheckFinding {
  CheckFinding() = default;
  CheckFinding(int question, std::string inEnglish, std::string inJapanese)
      : questionNumber(question), english(std::move(inEnglish)), japanese(std::move(inJapanese)) {}

  int questionNumber = 0;
  std::string english;
  std::string japanese;
  std::optional<size_t> fieldOffset;
};

// What CheckQuestions reports, as values: the lines of standard output (listing), the
// warnings in their order, or the failure that stopped the loading.
struct QuestionFileCheck {
  int16_t questionCount = 0;
  std::string listing;
  std::vector<CheckFinding> findings;
  std::optional<CheckFinding> failure;
};
QuestionFileCheck InspectQuestions(DosFile& file);

// The meaning of a run-time error number in plain English ("file not found").
std::string_view ErrorMeaning(int16_t errorNumber);
// The same in Japanese (UTF-8), for the page.
std::string_view JapaneseErrorMeaning(int16_t errorNumber);

}  // namespace tfquiz
