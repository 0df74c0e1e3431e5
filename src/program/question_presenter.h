#pragma once
// One question of a test: shown, answered with 1 or 2, judged, and the running score.

#include <cstdint>

#include "program/program.h"

namespace tfquiz {

void AskQuestion(Program& program, const int16_t& questionNumber);
void OnCorrectAnswer(Program& program);
void OnWrongAnswer(Program& program);
void ShowScoreLine(Machine& machine, const int16_t& right, const int16_t& wrong);

}  // namespace tfquiz
