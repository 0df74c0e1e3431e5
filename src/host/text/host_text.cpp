#include "host/text/host_text.h"

#include "host/text/charset_text.h"
#include "host/text/utf8.h"

namespace tfquiz {

namespace {

// CP932 rather than SHIFT_JIS: DOS paths need 0x5C as a backslash, not a yen sign.
constexpr const char* kShiftJisCodePage = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// One descriptor per direction and thread: opening one costs more than most conversions.
using Converter = CharsetConverter;

Converter& ToShiftJis() {
  thread_local Converter converter(kShiftJisCodePage, kUtf8);
  return converter;
}

Converter& FromShiftJis() {
  thread_local Converter converter(kUtf8, kShiftJisCodePage);
  return converter;
}

}  // namespace

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  return ToShiftJis().Convert(utf8, Converter::OnInvalid::kFail, "");
}

std::string Utf8ToShiftJisLossy(std::string_view utf8) {
  // Skipping byte by byte drops a whole unconvertible character, since its remaining
  // bytes are UTF-8 continuation bytes that cannot start a character either.
  return *ToShiftJis().Convert(utf8, Converter::OnInvalid::kSkipByte, "");
}

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) {
  return FromShiftJis().Convert(shiftJis, Converter::OnInvalid::kFail, "");
}

std::string ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  return *FromShiftJis().Convert(shiftJis, Converter::OnInvalid::kSkipByte, replacement);
}

const std::string& HostCharset() {
  static const std::string charset = IconvNameOfCodeset(EnvironmentCodeset());
  return charset;
}

std::optional<std::string> HostTextToUtf8(std::string_view hostText) {
  if (HostCharset() == kUtf8) return std::string(hostText);
  thread_local Converter converter(kUtf8, HostCharset().c_str());
  return converter.Convert(hostText, Converter::OnInvalid::kFail, "");
}

namespace {

Converter& ToHostText() {
  thread_local Converter converter(HostCharset().c_str(), kUtf8);
  return converter;
}

}  // namespace

std::optional<std::string> Utf8ToHostText(std::string_view utf8) {
  if (HostCharset() == kUtf8) return std::string(utf8);
  return ToHostText().Convert(utf8, Converter::OnInvalid::kFail, "");
}

std::string Utf8ToHostTextLossy(std::string_view utf8) {
  if (HostCharset() == kUtf8) return std::string(utf8);
  std::string text;
  while (!utf8.empty()) {
    const auto character = NextCodePoint(utf8);
    const size_t length = character ? character->second : 1;
    if (!character) {
      text += utf8.front();
    } else if (std::optional<std::string> converted =
                   ToHostText().Convert(utf8.substr(0, length), Converter::OnInvalid::kFail, "")) {
      text += *converted;
    } else {
      text += '?';
    }
    utf8.remove_prefix(length);
  }
  return text;
}

}  // namespace tfquiz
