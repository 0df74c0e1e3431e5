/*
 * Decodes the text to a single code point and asks wcwidth() about it under a UTF-8 locale put in
 * place for just that call; the ambiguous-wide variant starts from that answer and widens some of
 * the ones.
 */
#include "frontends/terminal/character_width.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstdint>
#include <cstring>

#include "host/text/utf8.h"

namespace tfquiz {

namespace {

// A locale of the process's own, so the program's global locale stays as it is.
locale_t Utf8CharacterLocale() {
  // Chosen on the first call and kept until the process ends.
  static locale_t locale = [] {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
    if (user) freelocale(user);
    // Null if the system lacks this locale; TerminalColumns then measures printable ASCII alone.
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  }();
  return locale;
}

}  // namespace

long DecodeOneUtf8(std::string_view utf8) {
  const auto character = NextCodePoint(utf8);
  // Leftover bytes fail too: "ab" gives -1.
  if (!character || character->second != utf8.size()) return -1;
  return static_cast<long>(character->first);
}

int TerminalColumns(std::string_view utf8) {
  const long code = DecodeOneUtf8(utf8);
  if (code < 0) return -1;
  locale_t locale = Utf8CharacterLocale();
  if (!locale) return code < 0x7F && code >= 0x20 ? 1 : -1;
  // Switches the calling thread only, and must be undone before returning.
  locale_t before = uselocale(locale);
  int columns = wcwidth(static_cast<wchar_t>(code));
  uselocale(before);
  return columns;
}

int TerminalColumnsAmbiguousWide(std::string_view utf8) {
  const int columns = TerminalColumns(utf8);
  if (columns != 1) return columns;
  const long code = DecodeOneUtf8(utf8);
  const bool halfWidthKatakana = code >= 0xFF61 && code <= 0xFF9F;
  const bool quadrantBlock = code >= 0x2596 && code <= 0x259F;
  // U+25CB goes from 1 to 2; U+FF71 stays 1.
  return code < 0x80 || halfWidthKatakana || quadrantBlock ? 1 : 2;
}

}  // namespace tfquiz
