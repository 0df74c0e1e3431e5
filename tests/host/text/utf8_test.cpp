// UTF-8 at the host's edge: the encoder against the forms Unicode gives each length,
// the decoder against every kind of ill-formed sequence.

#include "host/text/utf8.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

TEST(Utf8, EncodesEachLengthAtItsBounds) {
  // The rows pair the last code point of one length with the first of the next, such as 0x7FF in
  // two bytes and 0x800 in three. Zero needs the counted constructor, since a literal would give
  // an empty string.
  const struct {
    uint32_t codePoint;
    std::string utf8;
  } cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x771F, "\xE7\x9C\x9F"},  // 真
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string encoded;
    AppendUtf8(encoded, c.codePoint);
    EXPECT_EQ(encoded, c.utf8) << std::hex << c.codePoint;
    // The text behind the character shows that decoding stops after one: for 0x80 the reported
    // length is 2, though 6 bytes are given.
    const auto decoded = NextCodePoint(c.utf8 + "tail");
    ASSERT_TRUE(decoded.has_value()) << std::hex << c.codePoint;
    EXPECT_EQ(decoded->first, c.codePoint);
    EXPECT_EQ(decoded->second, c.utf8.size());
  }
}

TEST(Utf8, RefusesEveryIllFormedSequence) {
  // Read without range checks, E0 9F BF would give 0x7FF, which fits in two bytes, and F4 90 80 80
  // would give 0x110000.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a lone trail byte", "\x80"},
      {"C0 and C1 lead only overlong forms", "\xC0\x80"},
      {"overlong two bytes", "\xC1\xBF"},
      {"overlong three bytes", "\xE0\x9F\xBF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF"},
      {"a surrogate", "\xED\xA0\x80"},
      {"the last surrogate", "\xED\xBF\xBF"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"F5 and above lead nothing", "\xF5\x80\x80\x80"},
      {"FF", "\xFF"},
      {"cut short", "\xE7\x9C"},
      {"a trail byte missing in between", "\xE7\x41\x9F"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(NextCodePoint(c.bytes).has_value()) << c.name;
  }
}

TEST(Utf8, FindsTheFirstByteThatStartsNoCharacter) {
  EXPECT_EQ(FirstInvalidUtf8("真偽 quiz"), std::nullopt);
  EXPECT_EQ(FirstInvalidUtf8(""), std::nullopt);
  // The literal is split because a hex escape swallows following hex digits, and "c" is one.
  EXPECT_EQ(FirstInvalidUtf8("ab\x80"
                             "c"),
            2u);
  // Offset 3 is the lead byte of the cut-short second character, not the end of the input at 5.
  EXPECT_EQ(FirstInvalidUtf8("\xE7\x9C\x9F\xE7\x9C"), 3u);
}

}  // namespace
}  // namespace tfquiz
