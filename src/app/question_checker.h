#pragma once
// `tfquiz --check FILE`: reads a question file from the host with the program's own
// loader and tells its author what the program will make of it, and what it most
// likely did not mean.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "program/questions/question_loader.h"

namespace tfquiz {

// Loads the host file at hostPath ("-": standard input) and writes one line per
// question to out, warnings and a failure to err. Returns the exit status: 0 loaded,
// 1 failed.
int CheckQuestionFile(const std::string& hostPath, std::ostream& out, std::ostream& err);

// The same for bytes from any source.
int CheckQuestions(ByteSource& source, std::ostream& out, std::ostream& err);

// The meaning of a run-time error number in plain English ("file not found").
std::string_view ErrorMeaning(int16_t errorNumber);

}  // namespace tfquiz
