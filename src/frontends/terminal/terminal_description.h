#pragma once
// What the terminal's name (TERM) says it can do, read from the terminfo database
// with ncurses' tinfo: whether it can place its cursor at all; and the refusal of a
// locale whose character set cannot hold the picture.

#include <optional>
#include <string>

namespace tfquiz {

struct TerminalDescription {
  bool cursorAddressing = true;  // cup: the cursor can be placed anywhere
  int colors = -1;               // -1: not said
};

// The description of term; nothing when term is unset or the database does not know
// it (the terminal is then taken as able).
std::optional<TerminalDescription> DescribeTerminal(const char* term);

// Why a terminal of that description and name cannot show the program, in one line;
// empty when it can.
std::string WhyTerminalCannotShow(const TerminalDescription& description, const std::string& term);

// Why the locale of the environment (LC_ALL, LC_CTYPE, LANG), which writes codeset,
// cannot show the picture, in one line naming it and what to set instead.
std::string WhyLocaleCannotShow(const std::string& codeset);

}  // namespace tfquiz
