// The picture written for a terminal of EUC-JP or Shift_JIS, and its keys read.

#include "frontends/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfquiz {
namespace {

// Being multi-byte is not enough: EUC-KR and GB18030 get a null result just as the single-byte
// sets do.
TEST(TerminalCharsetTest, OnlyTheJapaneseCharacterSetsCanShowTheScreen) {
  const struct {
    const char* codeset;
    bool shows;
  } cases[] = {
      {"EUC-JP", true},          {"EUC-JP-MS", true},      {"EUC-JISX0213", true},
      {"SHIFT_JIS", true},       {"SHIFT_JISX0213", true}, {"UTF-8", false},  // needs no conversion
      {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false},    {"EUC-KR", false},
      {"GB18030", false},        {"KOI8-R", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalCharset::For(c.codeset) != nullptr, c.shows) << c.codeset;
  }
}

// Columns do not simply equal bytes: in EUC-JP the half-width ｱ is two bytes but one column, and é
// is three bytes but two columns.
TEST(TerminalCharsetTest, EachCharacterTakesTheColumnsOfItsBytes) {
  const struct {
    const char* codeset;
    const char* utf8;
    // -1 marks a character that cannot be shown at all, as with the block characters. Other
    // characters the set lacks count 2, the width of the geta mark written in their place.
    int columns;
  } cases[] = {
      {"EUC-JP", "A", 1},          {"EUC-JP", "\\", 1},
      {"EUC-JP", "\u3042", 2},  // あ
      {"EUC-JP", "\u6F22", 2},  // 漢
      {"EUC-JP", "\uFF71", 1},  // ｱ: single shift 2 and a byte, one column
      {"EUC-JP", "\u25CB", 2},  // ○: double-byte, so wide, ambiguous or not
      {"EUC-JP", "\u00D7", 2},  // ×
      {"EUC-JP", "\u2500", 2},  // ─
      {"EUC-JP", "\u00E9", 2},  // é, of JIS X 0212: three bytes, two columns
      {"EUC-JP", "\u2460", 2},  // ①, which EUC-JP lacks: the geta mark
      {"EUC-JP-MS", "\u2460", 2},  {"EUC-JP", "\u2598", -1},  // ▘ and the other blocks: none
      {"EUC-JP", "\u2580", -1},    {"EUC-JP", "\u2588", -1},
      {"SHIFT_JIS", "\u2598", -1}, {"SHIFT_JIS", "A", 1},
      {"SHIFT_JIS", "~", 1},       {"SHIFT_JIS", "\uFF71", 1},  // ｱ: one byte
      {"SHIFT_JIS", "\u3042", 2},  {"SHIFT_JIS", "\u2460", 2},  // CP932 has it
      {"SHIFT_JIS", "\u00E9", 2},                               // the geta mark stands for it
      {"SHIFT_JIS", "\u00A2", 2},  // ¢: CP932 has only the full-width one
  };
  for (const auto& c : cases) {
    auto charset = TerminalCharset::For(c.codeset);
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(charset, nullptr) << c.codeset;
    EXPECT_EQ(charset->Columns(c.utf8), c.columns) << c.codeset << " " << c.utf8;
  }
}

// Encode treats what it cannot convert in two ways: a character the set lacks becomes the geta
// mark, A2 AE in EUC-JP, while block characters and stray bytes such as FF are dropped without a
// substitute. Escape sequences pass through byte for byte.
TEST(TerminalCharsetTest, TheTextIsWrittenInTheCharacterSetAndControlsStayAsTheyAre) {
  const struct {
    const char* name;
    const char* codeset;
    std::string utf8;
    // Literals are split where a hex escape would otherwise take in the next character: "\xAE2"
    // would be read as one escape.
    std::string written;
  } cases[] = {
      {"sequences and ASCII", "EUC-JP", "\x1B[1;1H\x1B[38;2;1;2;3mTF.QST \\~\x1B\\",
       "\x1B[1;1H\x1B[38;2;1;2;3mTF.QST \\~\x1B\\"},
      {"kana and kanji", "EUC-JP", "\x1B[2;5H\u30C6\u30B9\u30C8\u554F\u984C",
       "\x1B[2;5H\xA5\xC6\xA5\xB9\xA5\xC8\xCC\xE4\xC2\xEA"},
      {"half-width katakana", "EUC-JP", "\uFF83\uFF7D\uFF84", "\x8E\xC3\x8E\xBD\x8E\xC4"},
      {"a character the set lacks", "EUC-JP", "1\u24602",
       "1\xA2\xAE"
       "2"},
      {"another script's", "EUC-JP", "[\u0E01]", "[\xA2\xAE]"},
      {"blocks left out", "EUC-JP", "a\u2598\u259Fb", "ab"},
      {"a byte of no character", "EUC-JP",
       "a\xFF"
       "b",
       "ab"},
      {"Shift_JIS keeps backslash and tilde", "SHIFT_JIS", "\\~\u3042\uFF71", "\\~\x82\xA0\xB1"},
      {"Shift_JIS's NEC characters", "SHIFT_JIS", "\u2460", "\x87\x40"},
  };
  for (const auto& c : cases) {
    auto charset = TerminalCharset::For(c.codeset);
    ASSERT_NE(charset, nullptr) << c.name;
    // The text already in the string must survive, which shows that Encode appends to its output
    // instead of replacing it.
    std::string out = "before:";
    charset->Encode(c.utf8, out);
    EXPECT_EQ(out, "before:" + c.written) << c.name;
  }
}

// A character may arrive split over several reads, so Decode holds an unfinished one until its
// last byte comes: 8F and AB give nothing, then B1 completes é. A lead byte followed by something
// that cannot complete it is dropped, and the following Esc is kept.
TEST(TerminalCharsetTest, KeysAreReadAsTheyComeInPieces) {
  const struct {
    const char* name;
    const char* codeset;
    std::vector<std::string> pieces;
    // Must have as many entries as pieces, since both are indexed together; an empty entry means
    // that the piece only began or continued a character.
    std::vector<std::string> utf8;  // after each piece
  } cases[] = {
      {"whole characters", "EUC-JP", {"a\xA4\xA2\x1B[A"}, {"a\u3042\x1B[A"}},
      {"a character cut in two", "EUC-JP", {"\xCC", "\xE4"}, {"", "\u554F"}},
      {"text, then a character cut",
       "EUC-JP",
       {"ab\xCC",
        "\xE4"
        "c"},
       {"ab", "\u554Fc"}},
      {"half-width katakana cut", "EUC-JP", {"\x8E", "\xB1x"}, {"", "\uFF71x"}},
      {"three bytes cut twice", "EUC-JP", {"\x8F", "\xAB", "\xB1"}, {"", "", "\u00E9"}},
      {"a byte of no character dropped", "EUC-JP", {"\xFFq"}, {"q"}},
      {"a lead byte without its trail", "EUC-JP", {"\xA4\x1B"}, {"\x1B"}},
      {"Shift_JIS", "SHIFT_JIS", {"\x82", "\xA0\\\xB1"}, {"", "\u3042\\\uFF71"}},
  };
  for (const auto& c : cases) {
    // One object serves all pieces of a row, because the bytes held back between calls live in it.
    // A new one for each row keeps a leftover from reaching the next.
    auto charset = TerminalCharset::For(c.codeset);
    ASSERT_NE(charset, nullptr) << c.name;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      // Starts empty for each piece, so the comparison sees only what this piece released and not
      // the text of earlier ones.
      std::string utf8;
      charset->Decode(c.pieces[i], utf8);
      EXPECT_EQ(utf8, c.utf8[i]) << c.name << ", piece " << i;
    }
  }
}

}  // namespace
}  // namespace tfquiz
