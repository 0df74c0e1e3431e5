/*
 * Converts between the UTF-8 used inside the program and the Japanese character set of the
 * terminal, in both directions. On the way out, ASCII passes straight through and every other
 * character goes by ShownOf, whose cached bytes and width also answer Columns, so layout and
 * output agree. On the way in, bytes collect in pendingInput_ until they form whole characters.
 */
#include "frontends/terminal/terminal_charset.h"

#include <cstdint>

#include "frontends/terminal/character_width.h"
#include "host/text/utf8.h"

namespace tfquiz {

namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kGetaMark = "\u3013";
// EUC-JP's single shift 2: a half-width katakana follows, one column wide.
constexpr uint8_t kSingleShift2 = 0x8E;

bool IsBlockElement(std::string_view utf8) {
  const long code = DecodeOneUtf8(utf8);
  return code >= 0x2580 && code <= 0x259F;
}

}  // namespace

std::unique_ptr<TerminalCharset> TerminalCharset::For(std::string_view codeset) {
  const std::string iconvName = IconvNameOfCodeset(codeset);
  Layout layout;
  if (codeset == "EUC-JP" || codeset == "EUC-JP-MS" || codeset == "EUC-JISX0213") {
    layout = Layout::kEuc;
  } else if (iconvName == "CP932") {
    layout = Layout::kShiftJis;
  } else {
    return nullptr;
  }
  return std::unique_ptr<TerminalCharset>(new TerminalCharset(layout, iconvName));
}

TerminalCharset::TerminalCharset(Layout layout, const std::string& iconvName)
    : layout_(layout),
      toCharset_(iconvName.c_str(), kUtf8),
      fromCharset_(kUtf8, iconvName.c_str()) {}

const TerminalCharset::Shown& TerminalCharset::ShownOf(std::string_view utf8) {
  // A new entry starts with columns -1 and no bytes, and stays so for a character that cannot be
  // shown; that result is cached too, so each character is converted once.
  auto [entry, inserted] = shown_.try_emplace(std::string(utf8));
  if (!inserted) return entry->second;
  Shown& shown = entry->second;
  std::optional<std::string> bytes =
      toCharset_.Convert(utf8, CharsetConverter::OnInvalid::kFail, "");
  if (bytes && !bytes->empty()) {
    // Half-width katakana U+FF71 is the two bytes 8E B1 in EUC-JP but the single byte B1 in
    // Shift_JIS: one column either way, so byte count alone would not do.
    const bool oneColumn =
        bytes->size() == 1 ||
        (layout_ == Layout::kEuc && static_cast<uint8_t>((*bytes)[0]) == kSingleShift2);
    shown = Shown{*std::move(bytes), oneColumn ? 1 : 2};
    return shown;
  }
  // None for a block: a mark for each would cover the graphics, which go without.
  if (IsBlockElement(utf8)) return shown;
  // Every character these sets lack is beyond ASCII and the half-width katakana, so
  // wide in their terminals.
  if (TerminalColumnsAmbiguousWide(utf8) > 0)
    shown = Shown{*toCharset_.Convert(kGetaMark, CharsetConverter::OnInvalid::kFail, ""), 2};
  return shown;
}

int TerminalCharset::Columns(std::string_view utf8) { return ShownOf(utf8).columns; }

void TerminalCharset::Encode(std::string_view utf8, std::string& out) {
  out.reserve(out.size() + utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    const auto byte = static_cast<uint8_t>(utf8[at]);
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++at;
      continue;
    }
    const auto character = NextCodePoint(utf8.substr(at));
    // Skipping a single byte lets decoding resume at the next character's start.
    if (!character) {
      ++at;
      continue;
    }
    const Shown& shown = ShownOf(utf8.substr(at, character->second));
    if (shown.columns > 0) out += shown.bytes;
    at += character->second;
  }
}

void TerminalCharset::Decode(std::string_view bytes, std::string& utf8) {
  pendingInput_.append(bytes);
  // Only the bytes taken are erased, so half a character stays in front of the next call's bytes.
  const size_t taken = fromCharset_.ConvertStreamed(pendingInput_, utf8);
  pendingInput_.erase(0, taken);
}

}  // namespace tfquiz
