#pragma once
// The one error handler of the program, and the one way out.

#include <cstdint>
#include <string_view>

#include "program/program.h"

namespace tfquiz {

// Names the fault on row 25, beeps and pauses; the caller then starts a new pass.
void ErrorTrap(Program& program, int16_t errorNumber);
void ShowErrorMessage(Machine& machine, int16_t errorNumber);
std::string_view ErrorMessageFor(int16_t errorNumber);
// Restores the standard display, clears it and ends the program with status 0.
[[noreturn]] void QuitProgram(Program& program);

}  // namespace tfquiz
