#pragma once
// The text screen as UTF-8, for the harness's dumps and the terminal.

#include <string>

#include "machine/screen/text_screen.h"

namespace tfquiz {

// The character a cell shows as UTF-8: a double-byte character on its left cell, ""
// on its right cell; a blank for a cell that shows no character (control bytes, codes
// the code page does not have).
std::string CellUtf8(const TextCell& cell);
// Columns 1 to 80 of a row, trailing blanks removed.
std::string RowUtf8(const TextScreen& screen, int row);
// 25 lines, each ended by '\n'.
std::string ScreenDump(const TextScreen& screen);
// 25 lines of 80 characters, the text colour of each cell as 0-9, a-v.
std::string ColorsDump(const TextScreen& screen);

}  // namespace tfquiz
