/*
 * Covers the two steps from a fonts.dir index to a font file. ParseFontsDir turns the text of the
 * index into pairs of file name and font name, and FindFontFile looks a font name up in such
 * pairs. The Parse helper feeds the parser from a string, so no file on disk is needed.
 */
#include "host/font/font_directory.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tfquiz {
namespace {

std::vector<FontDirectoryEntry> Parse(const std::string& text) {
  std::istringstream stream(text);
  return ParseFontsDir(stream);
}

TEST(FontDirectoryTest, ReadsOneEntryPerLineAfterTheCount) {
  // The second line separates its fields with blanks and a tab and ends in blanks and CR, none of
  // which may reach the font name. Quotes let a file name hold a blank, while a blank inside the
  // font name needs none.
  const auto entries = Parse(
      "3\n"
      "shnmk16.pcf.gz -shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0\n"
      "cu12.pcf.gz  \t -misc-fixed-medium-r-normal--12-120-75-75-c-60-iso10646-1  \r\n"
      "\"with blank.pcf\" -adobe-new century "
      "schoolbook-medium-r-normal--8-80-75-75-p-50-iso8859-1\n");
  const std::vector<FontDirectoryEntry> expected = {
      {"shnmk16.pcf.gz", "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0"},
      {"cu12.pcf.gz", "-misc-fixed-medium-r-normal--12-120-75-75-c-60-iso10646-1"},
      {"with blank.pcf",
       "-adobe-new century schoolbook-medium-r-normal--8-80-75-75-p-50-iso8859-1"},
  };
  EXPECT_EQ(entries, expected);
}

TEST(FontDirectoryTest, SkipsLinesWithoutAFontName) {
  // The empty first line stands where the count would be. A file name without a font name and a
  // quote that is not closed cost their own line only: the entry after them is still read.
  const auto entries = Parse("\n  \nlonely.pcf\n\"unclosed.pcf -x-y\nok.pcf -a-b\n");
  const std::vector<FontDirectoryEntry> expected = {{"ok.pcf", "-a-b"}};
  EXPECT_EQ(entries, expected);
}

TEST(FontDirectoryTest, FindsTheFirstFileOfAnXlfdNameIgnoringCase) {
  const std::vector<FontDirectoryEntry> entries = {{"first.pcf", "-Shinonome-Gothic-x"},
                                                   {"second.pcf", "-shinonome-gothic-x"},
                                                   {"other.pcf", "-y"}};
  EXPECT_EQ(FindFontFile(entries, "-shinonome-gothic-x"), "first.pcf");
  EXPECT_EQ(FindFontFile(entries, "-Y"), "other.pcf");
  EXPECT_EQ(FindFontFile(entries, "-shinonome-gothic"), std::nullopt) << "a prefix is not a match";
  EXPECT_EQ(FindFontFile(entries, "first.pcf"), std::nullopt) << "file names are not font names";
}

}  // namespace
}  // namespace tfquiz
