#include "host/text/host_text.h"

#include <algorithm>
#include <stdexcept>

#include "host/text/charset_text.h"
#include "host/text/utf8.h"

namespace tfquiz {

namespace {

// CP932 rather than SHIFT_JIS: DOS paths need 0x5C as a backslash, not a yen sign.
constexpr const char* kShiftJisCodePage = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// One descriptor per direction and thread: opening one costs more than most conversions.
using Converter = CharsetConverter;

// A text of bytes below 0x80 is the same in both (CP932's are ASCII, 0x5C and 0x7E
// included): it is taken as it stands, so that iconv, whose code page module costs a
// tenth of a millisecond to load, is opened only for a text that needs it, and never
// for the environment, the arguments and the paths of an ordinary start.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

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
  if (IsAscii(utf8)) return std::string(utf8);
  return ToShiftJis().Convert(utf8, Converter::OnInvalid::kFail, "");
}

std::string Utf8ToShiftJisLossy(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // Skipping byte by byte drops a whole unconvertible character, since its remaining
  // bytes are UTF-8 continuation bytes that cannot start a character either.
  return *ToShiftJis().Convert(utf8, Converter::OnInvalid::kSkipByte, "");
}

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) {
  if (IsAscii(shiftJis)) return std::string(shiftJis);
  return FromShiftJis().Convert(shiftJis, Converter::OnInvalid::kFail, "");
}

std::string ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  if (IsAscii(shiftJis)) return std::string(shiftJis);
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
