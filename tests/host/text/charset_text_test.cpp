// Text between the character sets of the host's locales, through glibc iconv.

#include "host/text/charset_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfquiz {
namespace {

TEST(CharsetTextTest, ALocalesCodesetIsConvertedByTheNameThatKeepsItsAscii) {
  // ASCII is a subset of UTF-8, so the C locale's codeset can be read as UTF-8, and so can an
  // empty name. The Shift-JIS names go to CP932, where 0x5C stays a backslash and 0x7E a tilde.
  const struct {
    const char* codeset;
    const char* iconvName;
  } cases[] = {
      {"UTF-8", "UTF-8"},
      {"ANSI_X3.4-1968", "UTF-8"},  // the C locale
      {"", "UTF-8"},
      {"EUC-JP", "EUC-JP"},
      {"SHIFT_JIS", "CP932"},
      {"SHIFT_JISX0213", "CP932"},
      {"ISO-8859-1", "ISO-8859-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(IconvNameOfCodeset(c.codeset), c.iconvName) << c.codeset;
}

// Names the program may take as UTF-8 without loading them, as glibc would load them;
// every other name is asked of glibc.
TEST(CharsetTextTest, ALocaleNamedAsUtf8OrCIsTakenAsUtf8WithoutLoadingIt) {
  // The codeset counts without regard to case or hyphen, and a modifier after @ does not matter.
  // It has to match as a whole, though: UTF-8x is refused.
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"", true},
      {"C", true},
      {"POSIX", true},
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"ja_JP.UTF-8", true},
      {"ja_JP.utf-8@cjknarrow", true},
      {"ja_JP", false},  // EUC-JP where it is installed
      {"ja_JP.eucJP", false},
      {"ja_JP.SJIS", false},
      {"en_US.ISO-8859-1", false},
      {"de_DE@euro", false},
      {"en_US.UTF-16", false},
      {"C.UTF-8x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocaleNameIsUtf8(c.name), c.utf8) << c.name;
}

TEST(CharsetTextTest, AStreamStopsInFrontOfACharacterCutShort) {
  // The taken count covers input bytes, dropped ones included, so a caller can keep the rest and
  // put the next piece behind it. In "\xA4z" the z cannot complete a pair: A4 is dropped, z is
  // kept and 2 bytes are taken.
  const struct {
    const char* name;
    std::string input;
    std::string utf8;
    size_t taken;
  } cases[] = {
      {"whole", "a\xA4\xA2", "a\u3042", 3},
      {"cut short", "a\xA4", "a", 1},
      {"a bad byte dropped", "\xFF\xA4\xA2", "\u3042", 3},
      {"a bad pair dropped byte by byte", "\xA4z", "z", 2},
      {"empty", "", "", 0},
  };
  // One converter serves all cases, so the character cut short in one must leave nothing behind
  // for the next.
  CharsetConverter fromEucJp("UTF-8", "EUC-JP");
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(fromEucJp.ConvertStreamed(c.input, out), c.taken) << c.name;
    EXPECT_EQ(out, c.utf8) << c.name;
  }
}

TEST(CharsetTextTest, LongTextConvertsWhole) {
  std::string eucJp, utf8;
  // Gives 9000 bytes of EUC-JP and 12000 of UTF-8, so the output outgrows a buffer as long as the
  // input.
  for (int i = 0; i < 3000; ++i) {
    eucJp += "\xA4\xA2x";
    utf8 += "\u3042x";
  }
  CharsetConverter fromEucJp("UTF-8", "EUC-JP");
  EXPECT_EQ(fromEucJp.Convert(eucJp, CharsetConverter::OnInvalid::kFail, ""), utf8);
  std::string streamed;
  EXPECT_EQ(fromEucJp.ConvertStreamed(eucJp, streamed), eucJp.size());
  EXPECT_EQ(streamed, utf8);
}

}  // namespace
}  // namespace tfquiz
