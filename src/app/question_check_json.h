#pragma once
// The question-file checker's report for the web page, as JSON:
//   {"status": 0 or 1 (as --check exits), "questions": N,
//    "findings": [{"question": N (0: the whole file), "line": L (the line of the file,
//                  from 1, where the field it concerns begins; 0: none),
//                  "english": "...", "japanese": "..."}],
//    "failure": null or {"question": N, "line": L, "english": "error 53: ...", "japanese": "..."}}

#include <string>
#include <string_view>

#include "app/question_checker.h"

namespace tfquiz {

// file: the bytes checked, whose lines the findings' fields begin on.
std::string QuestionFileCheckJson(const QuestionFileCheck& check, std::string_view file);

// Checks a question file's bytes as --check checks a file.
std::string CheckQuestionBytesJson(std::string_view bytes);

}  // namespace tfquiz
