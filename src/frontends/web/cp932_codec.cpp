/*
 * Converts between UTF-8 and Shift-JIS by binary search in the two baked tables. The strict and
 * lossy public functions share one loop per direction, which eats its input from the front;
 * OnInvalid decides whether a character that cannot be converted ends the conversion with nothing
 * or costs one input byte.
 */
#include "frontends/web/cp932_codec.h"

#include <algorithm>

#include "frontends/web/cp932_tables.h"
#include "host/text/utf8.h"

namespace tfquiz {
namespace {

std::optional<uint16_t> Find(const Cp932Pair* table, size_t size, uint16_t key,
                             uint16_t Cp932Pair::*by, uint16_t Cp932Pair::*wanted) {
  const Cp932Pair* end = table + size;
  // The binary search holds only if the table is sorted by the field that "by" names, hence one
  // table per direction.
  const Cp932Pair* found = std::lower_bound(
      table, end, key, [by](const Cp932Pair& pair, uint16_t value) { return pair.*by < value; });
  if (found == end || found->*by != key) return std::nullopt;
  return found->*wanted;
}

std::optional<uint16_t> Decoded(uint16_t code) {
  return Find(kCp932Decoding, kCp932DecodingSize, code, &Cp932Pair::shiftJis, &Cp932Pair::unicode);
}

std::optional<uint16_t> Encoded(uint32_t codePoint) {
  // Without this check the cast below would wrap, and U+1F600 would be looked up as U+F600.
  if (codePoint > 0xFFFF) return std::nullopt;
  return Find(kCp932Encoding, kCp932EncodingSize, static_cast<uint16_t>(codePoint),
              &Cp932Pair::unicode, &Cp932Pair::shiftJis);
}

enum class OnInvalid { kFail, kSkipByte };

std::optional<std::string> ToShiftJis(std::string_view utf8, OnInvalid onInvalid) {
  std::string out;
  while (!utf8.empty()) {
    auto next = NextCodePoint(utf8);
    std::optional<uint16_t> code = next ? Encoded(next->first) : std::nullopt;
    if (!code) {
      if (onInvalid == OnInvalid::kFail) return std::nullopt;
      // A well-formed character without a code goes byte by byte: its continuation bytes start no
      // character either, so all of it drops out.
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
    // A single-byte reading wins; failing that, the byte is tried as a lead, so 0x82 0xA0 is
    // looked up as 0x82A0.
    if (!codePoint && shiftJis.size() >= 2) {
      length = 2;
      codePoint = Decoded(static_cast<uint16_t>(byte(0) << 8 | byte(1)));
    }
    if (!codePoint) {
      if (onInvalid == OnInvalid::kFail) return std::nullopt;
      out.append(replacement);
      // Only one byte goes even when a pair was tried, since the second may begin a character of
      // its own.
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
  // The dereference holds because kSkipByte never takes the branch that returns nothing.
  return *ToShiftJis(utf8, OnInvalid::kSkipByte);
}

std::optional<std::string> Cp932ShiftJisToUtf8(std::string_view shiftJis) {
  return FromShiftJis(shiftJis, OnInvalid::kFail, "");
}

std::string Cp932ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  return *FromShiftJis(shiftJis, OnInvalid::kSkipByte, replacement);
}

}  // namespace tfquiz
