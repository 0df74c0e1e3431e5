/*
 * Looks a terminal up in terminfo and words the refusals for a terminal or locale that cannot show
 * the picture. DescribeTerminal copies what it needs into a plain struct, so no terminfo state
 * outlives the call.
 */
#include "frontends/terminal/terminal_description.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

// term.h defines macros by the names of every capability (lines, columns, ...): it
// stays last, in this file alone.
#include <term.h>

namespace tfquiz {

std::optional<TerminalDescription> DescribeTerminal(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  // setupterm replaces the global cur_term, so the caller's is put back on both ways out.
  TERMINAL* previous = cur_term;
  int status = 0;
  // Reads the entry only: nothing is written to the terminal.
  if (setupterm(term, STDOUT_FILENO, &status) != 0) {
    cur_term = previous;
    return std::nullopt;
  }
  TerminalDescription description;
  char* cursorAddress = tigetstr(const_cast<char*>("cup"));
  // tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
  // capability; neither can place the cursor.
  description.cursorAddressing =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
  description.colors = tigetnum(const_cast<char*>("colors"));
  // tigetnum may also give -2, which is folded into the one value for not said.
  if (description.colors < 0) description.colors = -1;
  del_curterm(cur_term);
  cur_term = previous;
  return description;
}

std::string WhyTerminalCannotShow(const TerminalDescription& description, const std::string& term) {
  if (description.cursorAddressing) return "";
  return "the terminal (TERM=" + term +
         ") cannot place its cursor, which the picture needs; run tfquiz in one that can, "
         "with TERM set to its name (xterm-256color, say)";
}

std::string WhyLocaleCannotShow(const std::string& codeset) {
  std::string name;
  // The order in which the C library consults them, an empty value counting as unset: the first
  // one found is the setting in force.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = std::string(variable) + "=" + value;
      break;
    }
  }
  return "the locale (" + name + ") writes " + codeset +
         ", which cannot hold the picture's Japanese; set LC_ALL to a UTF-8 locale (C.UTF-8 "
         "or ja_JP.UTF-8), or to ja_JP.eucJP in a terminal that shows EUC-JP";
}

}  // namespace tfquiz
