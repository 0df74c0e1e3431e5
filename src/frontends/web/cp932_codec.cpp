#include "frontends/web/cp932_codec.h"

#include <algorithm>

#include "frontends/web/cp932_tables.h"

namespace tfquiz {
namespace {

std::optional<uint16_t> Find(const Cp932Pair* table, size_t size, uint16_t key,
                             uint16_t Cp932Pair::*by, uint16_t Cp932Pair::*wanted) {
  const Cp932Pair* end = table + size;
  const Cp932Pair* found = std::lower_bound(
      table, end, key, [by](const Cp932Pair& pair, uint16_t value) { return pair.*by < value; });
  if (found == end || found->*by != key) return std::nullopt;
  return found->*wanted;
}

std::optional<uint16_t> Decoded(uint16_t code) {
  return Find(kCp932Decoding, kCp932DecodingSize, code, &Cp932Pair::shiftJis, &Cp932Pair::unicode);
}

std::optional<uint16_t> Encoded(uint32_t codePoint) {
  if (codePoint > 0xFFFF) return std::nullopt;
  return Find(kCp932Encoding, kCp932EncodingSize, static_cast<uint16_t>(codePoint),
              &Cp932Pair::unicode, &Cp932Pair::shiftJis);
}

void AppendUtf8(std::string& out, uint16_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The character at the front of utf8 and its length in bytes; nothing for a sequence
// that is not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<uint32_t, size_t>> NextCodePoint(std::string_view utf8) {
  auto byte = [&utf8](size_t at) { return static_cast<uint8_t>(utf8[at]); };
  uint8_t lead = byte(0);
  size_t length = lead < 0x80   ? 1
                  : lead < 0xC2 ? 0
                  : lead < 0xE0 ? 2
                  : lead < 0xF0 ? 3
                  : lead < 0xF5 ? 4
                                : 0;
  if (length == 0 || length > utf8.size()) return std::nullopt;
  uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (byte(at) & 0x3F);
  }
  constexpr uint32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallestOfLength[length] || codePoint > 0x10FFFF) return std::nullopt;
  if (codePoint >= 0xD800 && codePoint < 0xE000) return std::nullopt;
  return std::pair{codePoint, length};
}

enum class OnInvalid { kFail, kSkipByte };

std::optional<std::string> ToShiftJis(std::string_view utf8, OnInvalid onInvalid) {
  std::string out;
  while (!utf8.empty()) {
    auto next = NextCodePoint(utf8);
    std::optional<uint16_t> code = next ? Encoded(next->first) : std::nullopt;
    if (!code) {
      if (onInvalid == OnInvalid::kFail) return std::nullopt;
      utf8.remove_prefix(1);
      continue;
    }
    if (*code > 0xFF) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
    utf8.remove_prefix(next->second);
  }
  return out;
}

std::optional<std::string> FromShiftJis(std::string_view shiftJis, OnInvalid onInvalid,
                                        std::string_view replacement) {
  std::string out;
  while (!shiftJis.empty()) {
    auto byte = [&shiftJis](size_t at) { return static_cast<uint8_t>(shiftJis[at]); };
    size_t length = 1;
    std::optional<uint16_t> codePoint = Decoded(byte(0));
    if (!codePoint && shiftJis.size() >= 2) {
      length = 2;
      codePoint = Decoded(static_cast<uint16_t>(byte(0) << 8 | byte(1)));
    }
    if (!codePoint) {
      if (onInvalid == OnInvalid::kFail) return std::nullopt;
      out.append(replacement);
      shiftJis.remove_prefix(1);
      continue;
    }
    AppendUtf8(out, *codePoint);
    shiftJis.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::optional<std::string> Cp932Utf8ToShiftJis(std::string_view utf8) {
  return ToShiftJis(utf8, OnInvalid::kFail);
}

std::string Cp932Utf8ToShiftJisLossy(std::string_view utf8) {
  return *ToShiftJis(utf8, OnInvalid::kSkipByte);
}

std::optional<std::string> Cp932ShiftJisToUtf8(std::string_view shiftJis) {
  return FromShiftJis(shiftJis, OnInvalid::kFail, "");
}

std::string Cp932ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  return *FromShiftJis(shiftJis, OnInvalid::kSkipByte, replacement);
}

}  // namespace tfquiz
