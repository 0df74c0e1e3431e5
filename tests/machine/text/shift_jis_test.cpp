/*
 * Checks the conversion between Shift-JIS byte pairs and JIS codes, and the text helpers that must
 * tell single bytes from pairs. Hand-picked pairs pin the mapping in both directions, a loop over
 * the whole table shows that it can be reversed, and separate cases cover input without a code.
 * The upper-casing and full-width digit tests concentrate on trail bytes that look like ASCII
 * letters and on incomplete pairs.
 */
#include "machine/text/shift_jis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace tfquiz {
namespace {

// The JIS code holds the row in its high byte and the cell in its low byte, each from 0x21 to
// 0x7E.
struct JisCase {
  const char* character;  // what the pair shows, for the failure message
  uint8_t lead;
  uint8_t trail;
  uint16_t jisCode;
};

class ShiftJisToJisTable : public ::testing::TestWithParam<JisCase> {};

TEST_P(ShiftJisToJisTable, MapsPairToJisCodeAndBack) {
  const JisCase& c = GetParam();
  EXPECT_EQ(ShiftJisToJis(c.lead, c.trail), std::optional<uint16_t>(c.jisCode)) << c.character;
  // The reverse function packs the pair into one number with the lead byte on top.
  EXPECT_EQ(JisToShiftJis(c.jisCode), c.lead << 8 | c.trail) << c.character;
}

// One lead byte covers two rows: trails up to 0x9E belong to the odd row, those from 0x9F to the
// even one. For 0x91 0x8D the row is 0x21 + 2 x 0x10 = 0x41. The trail is 77 past 0x40, less one
// for the unused 0x7F, so the cell is 0x21 + 76 = 0x6D.
INSTANTIATE_TEST_SUITE_P(
    Characters, ShiftJisToJisTable,
    ::testing::Values(JisCase{"総", 0x91, 0x8D, 0x416D}, JisCase{"○", 0x81, 0x9B, 0x217B},
                      JisCase{"×", 0x81, 0x7E, 0x215F}, JisCase{"あ", 0x82, 0xA0, 0x2422},
                      JisCase{"ア", 0x83, 0x41, 0x2522}, JisCase{"Ｑ", 0x82, 0x70, 0x2351},
                      JisCase{"ideographic space", 0x81, 0x40, 0x2121},
                      JisCase{"ソ (trail 0x5C)", 0x83, 0x5C, 0x253D},
                      JisCase{"ヂ (trail 0x61)", 0x83, 0x61, 0x2542},
                      JisCase{"亜", 0x88, 0x9F, 0x3021}, JisCase{"腕", 0x98, 0x72, 0x4F53},
                      JisCase{"熙", 0xEA, 0xA4, 0x7426},
                      JisCase{"trail 0x80 after the 0x7F gap", 0x81, 0x80, 0x2160},
                      JisCase{"last lead byte below 0xA0", 0x9F, 0xFC, 0x5E7E},
                      JisCase{"first lead byte above 0xDF", 0xE0, 0x40, 0x5F21},
                      JisCase{"last cell of the table", 0xEF, 0xFC, 0x7E7E}));

struct InvalidPair {
  const char* why;
  uint8_t lead;
  uint8_t trail;
};

class ShiftJisToJisInvalid : public ::testing::TestWithParam<InvalidPair> {};

TEST_P(ShiftJisToJisInvalid, GivesNothing) {
  const InvalidPair& c = GetParam();
  EXPECT_EQ(ShiftJisToJis(c.lead, c.trail), std::nullopt) << c.why;
}

// Leads 0xF0 to 0xFC pass IsLeadByte yet have no JIS row: 0xF0 would begin at row 0x7F. A valid
// lead and trail therefore do not guarantee a code.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShiftJisToJisInvalid,
    ::testing::Values(InvalidPair{"ASCII is no lead byte", 0x41, 0x41},
                      InvalidPair{"0x80 is no lead byte", 0x80, 0x40},
                      InvalidPair{"0xA0 is no lead byte", 0xA0, 0x40},
                      InvalidPair{"half-width katakana is no lead byte", 0xB1, 0x40},
                      InvalidPair{"0xFD is no lead byte", 0xFD, 0x40},
                      InvalidPair{"trail below 0x40", 0x81, 0x3F},
                      InvalidPair{"trail 0x7F", 0x81, 0x7F},
                      InvalidPair{"trail above 0xFC", 0x81, 0xFD},
                      InvalidPair{"lead 0xF0 lies beyond row 0x7E", 0xF0, 0x40},
                      InvalidPair{"lead 0xFC lies beyond row 0x7E", 0xFC, 0xFC}));

TEST(JisToShiftJis, EveryCodeOfTheTableRoundTrips) {
  // All 94 x 94 = 8836 codes are tried. Getting each one back also proves that no two codes share
  // a pair. The fatal assertions stop at the first mismatch.
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const auto jisCode = static_cast<uint16_t>(row << 8 | cell);
      const uint16_t shiftJis = JisToShiftJis(jisCode);
      const auto lead = static_cast<uint8_t>(shiftJis >> 8);
      const auto trail = static_cast<uint8_t>(shiftJis & 0xFF);
      ASSERT_TRUE(IsLeadByte(lead)) << std::hex << jisCode;
      ASSERT_TRUE(IsTrailByte(trail)) << std::hex << jisCode;
      ASSERT_EQ(ShiftJisToJis(lead, trail), std::optional<uint16_t>(jisCode))
          << std::hex << jisCode;
    }
  }
}

TEST(JisToShiftJis, CodesOutsideTheTableGiveZero) {
  // Zero can stand for "no pair" because a real result has a lead byte of at least 0x81. The
  // values include a cell and a row just past 0x7E.
  for (uint16_t jisCode : {0x0000, 0x2020, 0x217F, 0x7F21, 0x2100, 0xA1A1}) {
    EXPECT_EQ(JisToShiftJis(jisCode), 0) << std::hex << jisCode;
  }
}

TEST(ShiftJisBytes, LeadAndTrailRanges) {
  // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would never
  // end.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    const bool trail = byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
    EXPECT_EQ(IsLeadByte(static_cast<uint8_t>(byte)), lead) << byte;
    EXPECT_EQ(IsTrailByte(static_cast<uint8_t>(byte)), trail) << byte;
  }
}

struct UpperCaseCase {
  const char* why;
  // A std::string with an explicit length can hold a NUL byte, where a C string would end.
  std::string text;
  std::string expected;
};

class UpperCaseAsciiTable : public ::testing::TestWithParam<UpperCaseCase> {};

TEST_P(UpperCaseAsciiTable, ChangesOnlySingleByteLetters) {
  const UpperCaseCase& c = GetParam();
  EXPECT_EQ(UpperCaseAscii(c.text), c.expected) << c.why;
}

// Pairs are taken from the left, so in 0x81 0x81 0x81 'a' the third byte is a lead and 'a' is its
// trail, which stays lower case. Some literals are split because a hex escape takes in every hex
// digit that follows: "\xA0" and "a" written together would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, UpperCaseAsciiTable,
    ::testing::Values(
        UpperCaseCase{"empty", "", ""},
        UpperCaseCase{"switch and file name", "/dmath.qst /k", "/DMATH.QST /K"},
        UpperCaseCase{"the letters' neighbours stay", "`az{@AZ[", "`AZ{@AZ["},
        UpperCaseCase{"ヂ has trail byte 'a'", "\x83\x61", "\x83\x61"},
        UpperCaseCase{"Ｂ has trail byte 'a' between letters", "a\x82\x61z", "A\x82\x61Z"},
        UpperCaseCase{"蛎 has trail byte 'a'", "\x8A\x61.qst", "\x8A\x61.QST"},
        UpperCaseCase{"あ then a letter",
                      "\x82\xA0"
                      "a",
                      "\x82\xA0"
                      "A"},
        UpperCaseCase{"half-width ｱ is a single byte",
                      "\xB1"
                      "a",
                      "\xB1"
                      "A"},
        UpperCaseCase{"a lead byte takes the next byte whatever it is",
                      "\x81\x81"
                      "a",
                      "\x81\x81"
                      "A"},
        UpperCaseCase{"the third byte of lead, lead, lead is a trail",
                      "\x81\x81\x81"
                      "a",
                      "\x81\x81\x81"
                      "a"},
        UpperCaseCase{"a lead byte takes even a blank", "\x81 a", "\x81 A"},
        UpperCaseCase{"a lead byte at the end", "a\x83", "A\x83"},
        UpperCaseCase{"NUL bytes are kept", std::string("a\0b", 3), std::string("A\0B", 3)}));

struct FullWidthDigitCase {
  const char* name;
  std::string key;
  std::optional<char> digit;
};

TEST(FullWidthDigit, GivesTheAsciiDigitOfOnlyTheTenDigits) {
  // The digits are 0x82 followed by 0x4F to 0x58, so '4' is 0x4F + 4 = 0x53. Both bytes must match
  // and the text must be exactly two bytes long.
  const FullWidthDigitCase cases[] = {
      {"０", "\x82\x4F", '0'},
      {"１", "\x82\x50", '1'},
      {"２", "\x82\x51", '2'},
      {"４", "\x82\x53", '4'},
      {"９", "\x82\x58", '9'},
      {"the character before ０", "\x82\x4E", std::nullopt},
      {"Ａ, after ９", "\x82\x60", std::nullopt},
      {"Ｑ", "\x82\x70", std::nullopt},
      {"￣, lead byte 0x81 with the trail byte of １", "\x81\x50", std::nullopt},
      {"ASCII 1", "1", std::nullopt},
      {"a lead byte alone", "\x82", std::nullopt},
      {"three bytes", "\x82\x50\x50", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const FullWidthDigitCase& c : cases) {
    EXPECT_EQ(FullWidthDigit(c.key), c.digit) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz
