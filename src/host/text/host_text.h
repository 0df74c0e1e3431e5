#pragma once
// Conversion between the host's UTF-8 and the machine's Shift-JIS (code page 932,
// where 0x5C is a backslash): natively through glibc iconv, in the page through tables
// baked from it at build time. Only the host edge uses this.

#include <optional>
#include <string>
#include <string_view>

namespace tfquiz {

// UTF-8 to Shift-JIS; nothing when a character has no Shift-JIS form or the input is
// not valid UTF-8.
std::optional<std::string> Utf8ToShiftJis(std::string_view utf8);
// UTF-8 to Shift-JIS, dropping every character that has no Shift-JIS form.
std::string Utf8ToShiftJisLossy(std::string_view utf8);
// Shift-JIS to UTF-8; nothing when a byte sequence is not valid code page 932.
std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis);
// Shift-JIS to UTF-8, each byte that does not convert replaced by `replacement`
// (iconv resynchronised one byte further).
std::string ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement = "?");

// The iconv name of the character set that the host's own text (arguments, the
// environment, file names) is written in: the locale's, read from the environment
// once, "UTF-8" for UTF-8 and the C locale; always "UTF-8" in the page.
const std::string& HostCharset();
// Host text as UTF-8; nothing when it is not valid in HostCharset(). Passed through as
// it is where that is UTF-8.
std::optional<std::string> HostTextToUtf8(std::string_view hostText);
// UTF-8 as host text; nothing when a character has no form in HostCharset().
std::optional<std::string> Utf8ToHostText(std::string_view utf8);
// UTF-8 as host text for the user to read (help, messages, reports), each character
// without a form in HostCharset() as ?, a byte of no UTF-8 character as it is.
std::string Utf8ToHostTextLossy(std::string_view utf8);

}  // namespace tfquiz
