// The host edge's Shift-JIS conversions in the browser, whose C library has no CP932:
// the baked tables stand in for iconv.

#include "frontends/web/cp932_codec.h"
#include "host/text/host_text.h"

namespace tfquiz {

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  return Cp932Utf8ToShiftJis(utf8);
}

std::string Utf8ToShiftJisLossy(std::string_view utf8) { return Cp932Utf8ToShiftJisLossy(utf8); }

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) {
  return Cp932ShiftJisToUtf8(shiftJis);
}

std::string ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  return Cp932ShiftJisToUtf8Lossy(shiftJis, replacement);
}

// The page's text is UTF-8 throughout.
const std::string& HostCharset() {
  static const std::string charset = "UTF-8";
  return charset;
}

std::optional<std::string> HostTextToUtf8(std::string_view hostText) {
  return std::string(hostText);
}

std::optional<std::string> Utf8ToHostText(std::string_view utf8) { return std::string(utf8); }

std::string Utf8ToHostTextLossy(std::string_view utf8) { return std::string(utf8); }

}  // namespace tfquiz
