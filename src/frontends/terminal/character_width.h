#pragma once
// How many columns a terminal gives a character, as the C library's wcwidth() says
// under a UTF-8 locale: the user's when it is one, C.UTF-8 otherwise.

#include <string_view>

namespace tfquiz {

// The columns of the one character in utf8 (0 or less: not printable; 1 for the East
// Asian ambiguous-width symbols such as U+25CB and U+00D7).
int TerminalColumns(std::string_view utf8);

// The columns of a terminal that draws the East Asian ambiguous-width characters
// wide (xterm -cjk_width, "ambiguous width: wide"), for the characters this program
// shows: each one beyond ASCII that TerminalColumns gives one column takes two, but
// for the half-width katakana, narrow by definition, and the quadrant blocks U+2596
// to U+259F, which are not ambiguous (the half and full blocks are).
int TerminalColumnsAmbiguousWide(std::string_view utf8);

// The code point of the one character in utf8; -1 when it is not exactly one valid
// UTF-8 character.
long DecodeOneUtf8(std::string_view utf8);

}  // namespace tfquiz
