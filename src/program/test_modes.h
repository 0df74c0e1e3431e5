#pragma once
// The full test (every question once, in file order) and the random test.

#include "program/program.h"

namespace tfquiz {

void RunFullTest(Program& program);
void RunRandomTest(Program& program);
// Esc, or E in either case, as the key taken after a question's pause.
bool IsStopKey(const std::string& key);
// floor(r * count) + 1 in single precision, stored as a 16-bit integer.
int16_t RandomQuestionNumber(float r, int16_t count);

}  // namespace tfquiz
