#pragma once
// The program's entry and its spine: start-up, then the main loop that never returns.

#include <cstdint>
#include <string>
#include <string_view>

#include "program/program.h"

namespace tfquiz {

// Runs the program until it quits; ends by throwing ProgramExit. An error outside the
// trap's protection leaves as RunTimeError.
[[noreturn]] void StartUp(Program& program);
[[noreturn]] void MainLoop(Program& program);
// One pass: title and menu, load, test, results, the wait.
void RunPass(Program& program);

// The pieces of start-up that depend only on their inputs.
uint16_t SeedBitsFromTimeOfDay(int32_t centiseconds);
std::string DataDirectoryFrom(const std::string& datValue);
// Leading blanks dropped, a-z upper-cased outside double-byte characters.
std::string PrepareCommandTail(std::string_view tail);
std::string QuestionFilePathFrom(const std::string& dataDirectory, const std::string& preparedTail);

}  // namespace tfquiz
