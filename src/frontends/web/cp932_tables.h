#pragma once
// Code page 932 as tables, generated on the build machine from glibc iconv (the
// browser's C library knows no CP932, and its SHIFT_JIS makes 0x5C a yen sign).
// A single byte stands as its own value, a double-byte code as lead * 256 + trail.

#include <cstddef>
#include <cstdint>

namespace tfquiz {

struct Cp932Pair {
  uint16_t shiftJis;
  uint16_t unicode;  // code page 932 lies wholly in the Basic Multilingual Plane
};

// Every code that decodes, sorted by shiftJis.
extern const Cp932Pair kCp932Decoding[];
extern const size_t kCp932DecodingSize;
// Every character that encodes, sorted by unicode; iconv's choice where several codes
// decode to one character.
extern const Cp932Pair kCp932Encoding[];
extern const size_t kCp932EncodingSize;

}  // namespace tfquiz
