#pragma once
// The title and menu screen: the stretched banner, the menu and the file change.

#include <cstdint>
#include <string_view>

#include "program/program.h"

namespace tfquiz {

// Returns 1, 2 or 4 in menuChoice; may replace program.questionFilePath.
void ShowTitleMenu(Program& program, std::string_view title, int16_t& menuChoice);

}  // namespace tfquiz
