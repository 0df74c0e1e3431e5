#pragma once
// Shift-JIS (code page 932) and UTF-8 from the baked tables, with the behaviour of the
// native conversions in host/text/host_text.h: the same results, the same
// resynchronisation by one byte.

#include <optional>
#include <string>
#include <string_view>

namespace tfquiz {

std::optional<std::string> Cp932Utf8ToShiftJis(std::string_view utf8);
std::string Cp932Utf8ToShiftJisLossy(std::string_view utf8);
std::optional<std::string> Cp932ShiftJisToUtf8(std::string_view shiftJis);
std::string Cp932ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement);

}  // namespace tfquiz
