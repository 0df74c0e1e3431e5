#include "frontends/terminal/terminal_description.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// term.h defines macros by the names of every capability (lines, columns, ...): it
// stays last, in this file alone.
#include <term.h>

namespace tfquiz {

std::optional<TerminalDescription> DescribeTerminal(const char* term) {
  if (term == nullptr || *term == '\0') return std::nullopt;
  TERMINAL* previous = cur_term;
  int status = 0;
  // Reads the entry only: nothing is written to the terminal.
  if (setupterm(term, STDOUT_FILENO, &status) != 0) {
    cur_term = previous;
    return std::nullopt;
  }
  TerminalDescription description;
  char* cursorAddress = tigetstr(const_cast<char*>("cup"));
  description.cursorAddressing =
      cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
  description.colors = tigetnum(const_cast<char*>("colors"));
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

std::string WhyLocaleCannotShow() {
  // Asked of a locale of its own: the program's own stays as it is.
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "";
  const std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return "";
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = std::string(variable) + "=" + value;
      break;
    }
  }
  return "the locale (" + name + ") writes " + codeset +
         ", but the terminal picture is UTF-8; set LC_ALL to a UTF-8 locale (C.UTF-8 or "
         "ja_JP.UTF-8) in a terminal that shows UTF-8";
}

}  // namespace tfquiz
