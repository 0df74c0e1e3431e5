/*
 * Examines a question file's bytes, converts them on request and writes the findings as JSON for
 * the page. The three checks are independent, so a short text may pass as both UTF-8 and
 * Shift-JIS. Encoding and line ends are separate conversions: ConvertUtf8ToShiftJis keeps line
 * feeds as they are, and WithCrLfLineEnds works on plain bytes.
 */
#include "frontends/web/question_file_text.h"

#include <cstdio>

#include "frontends/web/cp932_codec.h"
#include "host/text/json_text.h"
#include "host/text/utf8.h"

namespace tfquiz {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kFullWidthQuestionMark = "\x81\x48";  // ？

}  // namespace

bool LooksLikeUtf8(std::string_view bytes) {
  bool beyondAscii = false;
  // The cast matters where char is signed: byte 0x82 would be negative there and would not count
  // as beyond ASCII.
  for (const char byte : bytes) beyondAscii = beyondAscii || static_cast<uint8_t>(byte) >= 0x80;
  return beyondAscii && !FirstInvalidUtf8(bytes).has_value();
}

bool IsValidShiftJis(std::string_view bytes) { return Cp932ShiftJisToUtf8(bytes).has_value(); }

bool HasBareLineFeeds(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' && (at == 0 || bytes[at - 1] != '\r')) return true;
  }
  return false;
}

std::optional<ShiftJisConversion> ConvertUtf8ToShiftJis(std::string_view utf8) {
  // Checking the whole text first is what lets the loop dereference NextCodePoint without a test.
  if (FirstInvalidUtf8(utf8).has_value()) return std::nullopt;
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  ShiftJisConversion conversion;
  int line = 1;
  while (!utf8.empty()) {
    const auto [codePoint, length] = *NextCodePoint(utf8);
    const std::string_view character = utf8.substr(0, length);
    if (const std::optional<std::string> shiftJis = Cp932Utf8ToShiftJis(character)) {
      conversion.shiftJis += *shiftJis;
    } else {
      conversion.shiftJis += kFullWidthQuestionMark;
      conversion.unconvertible.push_back({codePoint, std::string(character), line});
    }
    // Counted after the character is handled, so a line feed belongs to the line it ends; a
    // carriage return alone starts no new line.
    if (codePoint == '\n') ++line;
    utf8.remove_prefix(length);
  }
  return conversion;
}

std::string WithCrLfLineEnds(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (size_t at = 0; at < bytes.size(); ++at) {
    // The test looks at the input, not at out: "a\n\nb\r\n" becomes "a\r\n\r\nb\r\n", with the
    // existing pair untouched.
    if (bytes[at] == '\n' && (at == 0 || bytes[at - 1] != '\r')) out += '\r';
    out += bytes[at];
  }
  return out;
}

std::string QuestionFileTextJson(std::string_view bytes) {
  auto flag = [](bool value) { return value ? "true" : "false"; };
  return std::string("{\"utf8\":") + flag(LooksLikeUtf8(bytes)) +
         ",\"shiftJis\":" + flag(IsValidShiftJis(bytes)) +
         ",\"bareLineFeeds\":" + flag(HasBareLineFeeds(bytes)) + "}";
}

std::string UnconvertibleJson(const std::vector<UnconvertibleCharacter>& characters) {
  std::string json = "[";
  for (const UnconvertibleCharacter& character : characters) {
    // The longest form, "U+10FFFF", takes 9 bytes with its terminator; shorter values are padded
    // to four digits, as in "U+00E9".
    char codePoint[16];
    std::snprintf(codePoint, sizeof codePoint, "U+%04X",
                  static_cast<unsigned>(character.codePoint));
    if (json.size() > 1) json += ',';
    json += "{\"character\":" + JsonString(character.utf8) + ",\"codePoint\":\"" + codePoint +
            "\",\"line\":" + std::to_string(character.line) + "}";
  }
  return json + "]";
}

}  // namespace tfquiz
