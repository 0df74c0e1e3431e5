// PRINT USING with "#" fields: alignment, signs, too-wide values, Shift-JIS literals
// and running out of values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/screen/text_screen.h"

namespace tfquiz {
namespace {

// Runs FormatNumbers over a table of byte strings and compares its output byte for byte. Each run
// of "#" takes the next value, right-aligned, and the text between is copied; the values are
// 16-bit, so both ends of that range are tried.
struct FormatCase {
  const char* name;
  std::string format;
  std::vector<int16_t> values;
  std::string expected;
};

TEST(FormatNumbersTest, FieldsAndLiterals) {
  // A minus sign uses a column: -100 needs four, so "###" gives "%-100", the whole number behind a
  // percent sign. In "\x82####" the first "#" belongs to the lead byte, which leaves a field of
  // three. "100%" stands in a literal of its own because the digits would otherwise be read as
  // part of the \x46 escape.
  const FormatCase cases[] = {
      // Ｑ：####
      {"question number", "\x82\x70\x81\x46####", {5}, "\x82\x70\x81\x46   5"},
      // 正解率：###%
      {"percent sign after a full field",
       "\x90\xB3\x89\xF0\x97\xA6\x81\x46###%",
       {100},
       "\x90\xB3\x89\xF0\x97\xA6\x81\x46"
       "100%"},
      // 問題数：####
      {"too wide",
       "\x96\xE2\x91\xE8\x90\x94\x81\x46####",
       {10000},
       "\x96\xE2\x91\xE8\x90\x94\x81\x46%10000"},
      // 正解：####  間違い：####
      {"two fields",
       "\x90\xB3\x89\xF0\x81\x46####  \x8A\xD4\x88\xE1\x82\xA2\x81\x46####",
       {12, 3},
       "\x90\xB3\x89\xF0\x81\x46  12  \x8A\xD4\x88\xE1\x82\xA2\x81\x46   3"},
      {"zero", "####", {0}, "   0"},
      {"zero in one column", "#", {0}, "0"},
      {"exact fit", "####", {9999}, "9999"},
      {"minus sign takes a column", "####", {-5}, "  -5"},
      {"minus sign makes it too wide", "###", {-100}, "%-100"},
      {"negative exact fit", "####", {-999}, "-999"},
      {"largest value", "#####", {32767}, "32767"},
      {"smallest value", "######", {-32768}, "-32768"},
      {"smallest value too wide", "##", {-32768}, "%-32768"},
      {"the format goes on after a too-wide value", "##X##", {123, 4}, "%123X 4"},
      {"literal text only", "abc", {}, "abc"},
      {"no value: output stops at the field", "ab##cd", {}, "ab"},
      {"values run out at the second field", "A##B##C", {1}, "A 1B"},
      {"spare values are unused", "#", {1, 2}, "1"},
      {"lead byte pairs with the next byte, even a #", "\x82####", {7}, "\x82#  7"},
      {"lead byte at the end is copied", "#\x82", {1}, "1\x82"},
      {"empty format", "", {1}, ""},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatNumbers(c.format, c.values.data(), c.values.size()), c.expected);
  }
}

}  // namespace
}  // namespace tfquiz
