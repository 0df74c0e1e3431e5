#pragma once
// What the page tells an author about a question file's text before the program reads
// it, and the conversions it offers: the program reads Shift-JIS (code page 932) with
// CR LF line ends, while today's editors write UTF-8 and often LF alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// Valid UTF-8 with characters beyond ASCII: text from a UTF-8 editor, which the program
// would show as other characters. Such text is often valid Shift-JIS too when it is
// short ("真偽,1" is), while Japanese in Shift-JIS is almost never valid UTF-8 (its kana
// begin with 0x82 and 0x83, which UTF-8 allows only inside a character). Plain ASCII
// is the same in both, and so is not named.
bool LooksLikeUtf8(std::string_view bytes);

// Whether code page 932 reads every byte.
bool IsValidShiftJis(std::string_view bytes);

// A line feed without a carriage return before it.
bool HasBareLineFeeds(std::string_view bytes);

// A character of the UTF-8 text that code page 932 has no form for, where it stands.
struct UnconvertibleCharacter {
  uint32_t codePoint = 0;
  std::string utf8;
  int line = 0;  // from 1
};

struct ShiftJisConversion {
  std::string shiftJis;
  // Each shows as a full-width question mark (？) in shiftJis.
  std::vector<UnconvertibleCharacter> unconvertible;
};

// UTF-8 text as Shift-JIS; a byte order mark at the front is dropped. Nothing when the
// text is not valid UTF-8.
std::optional<ShiftJisConversion> ConvertUtf8ToShiftJis(std::string_view utf8);

// Every line feed without a carriage return before it gets one; nothing else changes.
// A Shift-JIS trail byte is never 0x0A or 0x0D, so bytes suffice.
std::string WithCrLfLineEnds(std::string_view bytes);

// For the page: {"utf8": LooksLikeUtf8, "shiftJis": IsValidShiftJis,
// "bareLineFeeds": HasBareLineFeeds}.
std::string QuestionFileTextJson(std::string_view bytes);

// For the page: [{"character": "é", "codePoint": "U+00E9", "line": 2}, ...].
std::string UnconvertibleJson(const std::vector<UnconvertibleCharacter>& characters);

}  // namespace tfquiz
