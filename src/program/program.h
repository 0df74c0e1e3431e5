#pragma once
// The program-wide values that the procedures share, and the machine they run on.

#include <cstdint>
#include <string>

#include "machine/machine.h"
#include "program/questions/question_bank.h"
#include "program/random_generator.h"

namespace tfquiz {

struct Program {
  explicit Program(Machine& onMachine) : machine(onMachine) {}

  Machine& machine;
  QuestionBank bank;
  ScoreCounters score;
  int16_t menuChoice = 0;
  std::string dataDirectory;     // empty, or ends in a backslash
  std::string questionFilePath;  // Shift-JIS DOS path
  std::string lastKey;           // 0 to 2 bytes
  RandomGenerator random;
};

}  // namespace tfquiz
