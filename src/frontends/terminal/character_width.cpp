#include "frontends/terminal/character_width.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <cstdint>
#include <cstring>

namespace tfquiz {

namespace {

// A locale of the process's own, so the program's global locale stays as it is.
locale_t Utf8CharacterLocale() {
  static locale_t locale = [] {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user && std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
    if (user) freelocale(user);
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  }();
  return locale;
}

}  // namespace

long DecodeOneUtf8(std::string_view utf8) {
  if (utf8.empty()) return -1;
  const auto lead = static_cast<uint8_t>(utf8[0]);
  size_t length;
  long code;
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return -1;
  }
  if (utf8.size() != length) return -1;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(utf8[i]);
    if ((byte & 0xC0) != 0x80) return -1;
    code = (code << 6) | (byte & 0x3F);
  }
  static constexpr long kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

int TerminalColumns(std::string_view utf8) {
  const long code = DecodeOneUtf8(utf8);
  if (code < 0) return -1;
  locale_t locale = Utf8CharacterLocale();
  if (!locale) return code < 0x7F && code >= 0x20 ? 1 : -1;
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
  return code < 0x80 || halfWidthKatakana || quadrantBlock ? 1 : 2;
}

}  // namespace tfquiz
