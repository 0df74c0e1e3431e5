// The baked code page 932 tables against glibc iconv itself (host/text/host_text.h),
// for every single byte, every byte pair and every character of the Basic
// Multilingual Plane, strict and lossy.

#include "frontends/web/cp932_codec.h"

#include <gtest/gtest.h>

#include "host/text/host_text.h"
#include "host/text/utf8.h"

namespace tfquiz {
namespace {

std::string Utf8Of(uint32_t codePoint) {
  std::string utf8;
  AppendUtf8(utf8, codePoint);
  return utf8;
}

TEST(Cp932Codec, BackslashAndTildeStayAscii) {
  EXPECT_EQ(Cp932ShiftJisToUtf8("C:\\QUIZ\\~1"), "C:\\QUIZ\\~1");
  EXPECT_EQ(Cp932Utf8ToShiftJis("\\~"), "\\~");
  EXPECT_EQ(Cp932Utf8ToShiftJis("真偽"), "\x90\x5E\x8B\x55");
}

TEST(Cp932Codec, DecodesEveryByteAndPairAsIconvDoes) {
  for (int first = 0; first < 0x100; ++first) {
    std::string single(1, static_cast<char>(first));
    ASSERT_EQ(Cp932ShiftJisToUtf8(single), ShiftJisToUtf8(single)) << first;
    for (int second = 0; second < 0x100; ++second) {
      std::string pair{static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(Cp932ShiftJisToUtf8(pair), ShiftJisToUtf8(pair)) << first << " " << second;
      ASSERT_EQ(Cp932ShiftJisToUtf8Lossy(pair, "?"), ShiftJisToUtf8Lossy(pair, "?"))
          << first << " " << second;
    }
  }
}

TEST(Cp932Codec, EncodesEveryCharacterAsIconvDoes) {
  for (uint32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint < 0xE000) continue;
    std::string utf8 = Utf8Of(codePoint);
    ASSERT_EQ(Cp932Utf8ToShiftJis(utf8), Utf8ToShiftJis(utf8)) << codePoint;
  }
}

TEST(Cp932Codec, MalformedTextAsIconvHandlesIt) {
  const std::string cases[] = {
      "\xC0\xAF",             // an overlong slash
      "\xED\xA0\x80",         // a surrogate
      "a\xE3\x81",            // cut short at the end
      "\xF0\x9F\x98\x80 ok",  // outside the Basic Multilingual Plane
      "\x80\xBF",             // continuation bytes alone
      "日本\xFF語",
  };
  for (const std::string& utf8 : cases) {
    EXPECT_EQ(Cp932Utf8ToShiftJis(utf8), Utf8ToShiftJis(utf8)) << utf8;
    EXPECT_EQ(Cp932Utf8ToShiftJisLossy(utf8), Utf8ToShiftJisLossy(utf8)) << utf8;
  }
  const std::string shiftJisCases[] = {"\x82", "\x82\xA0\x82",
                                       "A\x81\x7F"
                                       "B",
                                       "\xFD\xFE\xFF"};
  for (const std::string& shiftJis : shiftJisCases) {
    EXPECT_EQ(Cp932ShiftJisToUtf8(shiftJis), ShiftJisToUtf8(shiftJis));
    EXPECT_EQ(Cp932ShiftJisToUtf8Lossy(shiftJis, "<?>"), ShiftJisToUtf8Lossy(shiftJis, "<?>"));
  }
}

}  // namespace
}  // namespace tfquiz
