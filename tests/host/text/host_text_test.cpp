/*
 * Converts between UTF-8 and Shift-JIS in both directions, in a strict and a lossy form. The
 * strict functions give nothing if a single character cannot be converted. The lossy ones carry
 * on: towards Shift-JIS they drop what has no form there, towards UTF-8 they put a replacement,
 * "?" unless told otherwise. Tables of cases drive most of the checks, and the rest cover ASCII,
 * long texts and use from several threads.
 */
#include "host/text/host_text.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tfquiz {
namespace {

// Both texts must be the exact image of each other, as the test converts in both directions. A
// character that has two codes in Shift-JIS fits here only with the code that the conversion from
// UTF-8 picks.
struct RoundTrip {
  const char* why;
  std::string utf8;
  std::string shiftJis;
};

class HostTextRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(HostTextRoundTrip, ConvertsBothWays) {
  const RoundTrip& c = GetParam();
  EXPECT_EQ(Utf8ToShiftJis(c.utf8), std::optional<std::string>(c.shiftJis)) << c.why;
  EXPECT_EQ(ShiftJisToUtf8(c.shiftJis), std::optional<std::string>(c.utf8)) << c.why;
  EXPECT_EQ(Utf8ToShiftJisLossy(c.utf8), c.shiftJis) << c.why;
  EXPECT_EQ(ShiftJisToUtf8Lossy(c.shiftJis), c.utf8) << c.why;
}

// Some two-byte characters end in a byte that is ASCII by itself: ソ is 83 5C and × is 81 7E.
// Taking such a byte for a backslash or a tilde would break the pair. The explicit length of 4
// keeps the NUL, which would otherwise end the literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostTextRoundTrip,
    ::testing::Values(RoundTrip{"empty", "", ""}, RoundTrip{"ASCII", "TF.QST", "TF.QST"},
                      RoundTrip{"0x5C is a backslash, not a yen sign", "A:\\QUIZ\\", "A:\\QUIZ\\"},
                      RoundTrip{"0x7E is a tilde, not an overline", "~", "~"},
                      RoundTrip{"title", "真偽チャンプ",
                                "\x90\x5E\x8B\x55\x83\x60\x83\x83\x83\x93\x83\x76"},
                      RoundTrip{"ソ ends in 0x5C", "ソ", "\x83\x5C"},
                      RoundTrip{"○ and ×", "○×", "\x81\x9B\x81\x7E"},
                      RoundTrip{"ideographic space", "\u3000", "\x81\x40"},
                      RoundTrip{"half-width katakana", "ｱｲｳ", "\xB1\xB2\xB3"},
                      RoundTrip{"full-width backslash", "＼", "\x81\x5F"},
                      RoundTrip{"control bytes and NUL pass", std::string("\r\n\t\0", 4),
                                std::string("\r\n\t\0", 4)}));

TEST(HostText, AsciiConvertsAsIconvConvertsIt) {
  // Bytes below 0x80 are ASCII in code page 932: alone they are taken as they stand,
  // beside a kanji they go through iconv, and both must give the same.
  const std::string kanjiUtf8 = "総";
  const std::string kanjiShiftJis = "\x91\x8D";
  for (int byte = 0; byte < 0x80; ++byte) {
    SCOPED_TRACE(byte);
    // Built by count and character so that byte 0 gives a string of length one and not an empty
    // one.
    const std::string ascii(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToShiftJis(ascii), std::optional<std::string>(ascii));
    EXPECT_EQ(ShiftJisToUtf8(ascii), std::optional<std::string>(ascii));
    EXPECT_EQ(Utf8ToShiftJisLossy(ascii), ascii);
    EXPECT_EQ(ShiftJisToUtf8Lossy(ascii), ascii);
    EXPECT_EQ(Utf8ToShiftJis(kanjiUtf8 + ascii), std::optional<std::string>(kanjiShiftJis + ascii));
    EXPECT_EQ(ShiftJisToUtf8(kanjiShiftJis + ascii), std::optional<std::string>(kanjiUtf8 + ascii));
  }
}

TEST(HostText, LongTextsConvertWhole) {
  std::string utf8;
  std::string shiftJis;
  for (int i = 0; i < 5000; ++i) {
    utf8 += "総a";
    // Split in two because a is a hex digit: written together, \x8Da would be read as one escape.
    // The 5000 rounds make 15000 bytes here and 20000 in UTF-8, so the text grows in one direction
    // and shrinks in the other.
    shiftJis +=
        "\x91\x8D"
        "a";
  }
  EXPECT_EQ(Utf8ToShiftJis(utf8), std::optional<std::string>(shiftJis));
  EXPECT_EQ(ShiftJisToUtf8(shiftJis), std::optional<std::string>(utf8));
}

// Shared by both directions, and the meaning of lossy differs with it: characters are missing on
// the way to Shift-JIS and replaced on the way to UTF-8.
struct Unconvertible {
  const char* why;
  std::string input;
  std::string lossy;  // what the lossy form makes of it
};

class Utf8WithoutShiftJisForm : public ::testing::TestWithParam<Unconvertible> {};

TEST_P(Utf8WithoutShiftJisForm, StrictFailsLossyDrops) {
  const Unconvertible& c = GetParam();
  EXPECT_EQ(Utf8ToShiftJis(c.input), std::nullopt) << c.why;
  EXPECT_EQ(Utf8ToShiftJisLossy(c.input), c.lossy) << c.why;
}

// The emoji and U+00E9 are valid UTF-8 without a Shift-JIS form, while other cases are broken
// UTF-8; both kinds are dropped alike. In "\x80\x41" just the stray byte goes and the A stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8WithoutShiftJisForm,
    ::testing::Values(Unconvertible{"emoji", "a\U0001F600b", "ab"},
                      Unconvertible{"two unconvertible in a row", "\U0001F600\u00E9x", "x"},
                      Unconvertible{"invalid UTF-8 byte",
                                    "a\xFF"
                                    "b",
                                    "ab"},
                      Unconvertible{"truncated UTF-8 at the end", "a\xE3\x81", "a"},
                      Unconvertible{"stray continuation byte", "\x80\x41", "A"},
                      Unconvertible{"kept characters around a dropped one", "総\U0001F600総",
                                    "\x91\x8D\x91\x8D"}));

class ShiftJisNotValid : public ::testing::TestWithParam<Unconvertible> {};

// After a bad lead byte, reading resumes at the very next byte. In 81 1F 91 8D, 1F cannot follow
// 81, so 81 becomes "?", 1F passes as it is and 91 8D is read as 総. Skipping two bytes would lose
// the 1F.
TEST_P(ShiftJisNotValid, StrictFailsLossyResynchronisesByOneByte) {
  const Unconvertible& c = GetParam();
  EXPECT_EQ(ShiftJisToUtf8(c.input), std::nullopt) << c.why;
  EXPECT_EQ(ShiftJisToUtf8Lossy(c.input), c.lossy) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShiftJisNotValid,
    ::testing::Values(Unconvertible{"lone lead byte at the end", "AB\x81", "AB?"},
                      Unconvertible{"lead byte before a blank keeps the blank", "\x81 B", "? B"},
                      Unconvertible{"lead byte before a lead byte: the second pair is read",
                                    "\x81\x1F\x91\x8D", "?\x1F総"},
                      Unconvertible{"0x80 alone",
                                    "\x80"
                                    "A",
                                    "?A"},
                      Unconvertible{"0xA0 alone", "\xA0", "?"},
                      Unconvertible{"0xFD to 0xFF", "\xFD\xFE\xFF", "???"},
                      Unconvertible{"valid text on both sides", "\x91\x8D\xFF\x91\x8D", "総?総"}));

// The replacement is put in once per bad byte, so two FF bytes give two marks, and an empty
// replacement simply drops them.
TEST(HostText, LossyReplacementMayBeAnyText) {
  EXPECT_EQ(ShiftJisToUtf8Lossy("A\xFF\xFF"
                                "B",
                                "\uFFFD"),
            "A\uFFFD\uFFFDB");
  EXPECT_EQ(ShiftJisToUtf8Lossy("A\xFF"
                                "B",
                                ""),
            "AB");
}

TEST(HostText, ConvertsOnSeveralThreadsAtOnce) {
  // Each thread has its own descriptors; a shared one would mix their shift states.
  std::vector<std::thread> threads;
  // One slot per thread, so the counters need no lock. The vector keeps its size while the threads
  // run and is read after they have been joined.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 2000; ++i) {
        if (Utf8ToShiftJis("真偽チャンプ") != "\x90\x5E\x8B\x55\x83\x60\x83\x83\x83\x93\x83\x76" ||
            ShiftJisToUtf8Lossy("\x83\x5C\xFF") != "ソ?") {
          ++failures[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tfquiz
