#pragma once
// The question-file checker's report for the web page, as JSON:
//   {"status": 0 or 1 (as --check exits), "questions": N,
//    "findings": [{"question": N (0: the whole file), "english": "...", "japanese": "..."}],
//    "failure": null or {"question": N, "english": "error 53: ...", "japanese": "..."}}

#include <string>
#include <string_view>

#include "app/question_checker.h"

namespace tfquiz {

std::string QuestionFileCheckJson(const QuestionFileCheck& check);

// Checks a question file's bytes as --check checks a file.
std::string CheckQuestionBytesJson(std::string_view bytes);

}  // namespace tfquiz
