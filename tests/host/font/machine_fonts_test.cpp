/*
 * Loads the two bitmap fonts, full-width and half-width, and checks both the glyphs and the
 * faults. The glyph tests share one set loaded from the system directory and are skipped where the
 * package is missing. The fault tests build small font directories in a scratch place, load them
 * through LoadFault and compare the message. Two of these copy real font files and so need the
 * package as well.
 */
#include "host/font/machine_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "support/temporary_directory.h"

namespace tfquiz {
namespace {

namespace fs = std::filesystem;

const fs::path kSystemFontDirectory = kDefaultFontDirectory;

// Looks for the full-width file alone and takes it as a sign that the whole package is there, the
// half-width file included.
bool ShinonomeInstalled() { return fs::exists(kSystemFontDirectory / "shnmk16.pcf.gz"); }

// Sums the set bits over the rows, so 0 means a blank glyph. Together with a check of one row, the
// total also proves that the other rows are empty.
int DotCount(const FullWidthGlyph& glyph) {
  int dots = 0;
  for (uint16_t row : glyph) dots += __builtin_popcount(row);
  return dots;
}

int DotCount(const HalfWidthGlyph& glyph) {
  int dots = 0;
  for (uint8_t row : glyph) dots += __builtin_popcount(row);
  return dots;
}

// Loading renders every glyph, so the suite does it once.
class SystemFontsTest : public ::testing::Test {
 protected:
  // The suite owns the released pointer until TearDownTestSuite deletes it. Without the package it
  // stays null, which SetUp turns into a skip and which delete accepts.
  static void SetUpTestSuite() {
    if (ShinonomeInstalled()) fonts_ = LoadMachineFonts(kSystemFontDirectory.string()).release();
  }
  static void TearDownTestSuite() {
    delete fonts_;
    fonts_ = nullptr;
  }
  void SetUp() override {
    if (!fonts_) GTEST_SKIP() << "xfonts-shinonome is not installed in " << kSystemFontDirectory;
  }
  const GlyphSource& fonts() const { return *fonts_; }

 private:
  // Static because GoogleTest makes a new fixture object for each test, while the loaded fonts
  // have to outlast them all.
  static inline GlyphSource* fonts_ = nullptr;
};

TEST_F(SystemFontsTest, KanjiAndLettersHaveDots) {
  EXPECT_GT(DotCount(fonts().FullWidth(0x416D)), 40) << "総";
  EXPECT_GT(DotCount(fonts().FullWidth(0x3F3F)), 20) << "真";
  EXPECT_GT(DotCount(fonts().HalfWidth('A')), 10);
  EXPECT_GT(DotCount(fonts().HalfWidth(0xB1)), 10) << "half-width katakana a";
}

TEST_F(SystemFontsTest, GlyphsSitInTheirCellByTheBaseline) {
  // The full-width overline fills the top row and the low line the bottom row only,
  // so the rows of a glyph are neither shifted nor cut off.
  const FullWidthGlyph overline = fonts().FullWidth(0x2131);
  EXPECT_EQ(overline[0], 0xFFFF);
  // Row 0 already accounts for 16 dots, so a total of 16 leaves none for the other rows. The low
  // line is checked the same way at row 15.
  EXPECT_EQ(DotCount(overline), 16);
  const FullWidthGlyph lowLine = fonts().FullWidth(0x2132);
  EXPECT_EQ(lowLine[15], 0xFFFF);
  EXPECT_EQ(DotCount(lowLine), 16);
  // The half-width underscore sits just above the descent, from the left edge.
  const HalfWidthGlyph underscore = fonts().HalfWidth('_');
  // 0xFE is 1111 1110: seven dots from the left edge, with the rightmost column blank. The total
  // of 7 then shows that no other row has a dot.
  EXPECT_EQ(underscore[14], 0xFE);
  EXPECT_EQ(DotCount(underscore), 7);
}

TEST_F(SystemFontsTest, AFullWidthGlyphUsesItsWholeWidth) {
  // The left half of "総" and its right half both carry dots: the 16-dot rows are not
  // squeezed into one byte.
  const FullWidthGlyph glyph = fonts().FullWidth(0x416D);
  int leftDots = 0, rightDots = 0;
  for (uint16_t row : glyph) {
    // The leftmost dot is the highest bit, so the upper byte of a row is the left half of the cell
    // and the lower byte the right half.
    leftDots += __builtin_popcount(row >> 8);
    rightDots += __builtin_popcount(row & 0xFF);
  }
  EXPECT_GT(leftDots, 10);
  EXPECT_GT(rightDots, 10);
}

TEST_F(SystemFontsTest, CodesTheFontLacksAreBlank) {
  struct Case {
    uint16_t jisCode;
    const char* why;
  };
  // 0x4120 and 0x417F have a row byte that is in use, 0x41, with a cell byte one step outside 0x21
  // to 0x7E. An index computed without checking the cell byte could land on a glyph of a
  // neighbouring row instead of a blank.
  const Case cases[] = {
      {0x2F21, "unassigned row 0x2F"},  {0x2121, "the ideographic space"},
      {0x7F7F, "outside the table"},    {0x0000, "outside the table"},
      {0x4120, "cell byte below 0x21"}, {0x417F, "cell byte above 0x7E"},
      {0xFFFF, "outside the table"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DotCount(fonts().FullWidth(c.jisCode)), 0) << std::hex << c.jisCode << ": " << c.why;
  }
  EXPECT_EQ(DotCount(fonts().HalfWidth(0x80)), 0);
  EXPECT_EQ(DotCount(fonts().HalfWidth(' ')), 0);
}

// A scratch font directory, removed again when it goes.
struct ScratchFontDirectory {
  ScratchFontDirectory() { Empty(); }

  // Serves both to create the directory and to reset it: remove_all does not mind a path that does
  // not exist yet.
  void Empty() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  void WriteFile(const std::string& name, const std::string& contents) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // contents are on disk before the fonts are loaded.
    std::ofstream(path / name, std::ios::binary) << contents;
  }

  // Must stay declared before path, which is computed from it: members are initialised in the
  // order of their declaration.
  tfquiz::testing::TemporaryDirectory temporary;
  fs::path path = temporary.path() / "fonts";
};

// The message of the fault LoadMachineFonts reports, or nothing if it loads.
std::optional<std::string> LoadFault(const std::string& directory) {
  try {
    LoadMachineFonts(directory);
  } catch (const std::runtime_error& fault) {
    return fault.what();
  }
  return std::nullopt;
}

constexpr const char* kFullWidthXlfd =
    "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0";

TEST(FontDirectoryFaultTest, EveryFaultNamesThePackageOnOneLine) {
  struct Case {
    const char* name;
    std::function<std::string(ScratchFontDirectory&)> prepare;  // gives the directory to load
    const char* expectedStart;
  };
  // The cases go through the stages of loading: the directory, its index, the entry in the index,
  // then the font file itself. The entry that has the usual file name but a different family in
  // its font name must not be accepted.
  const Case cases[] = {
      {"missing directory", [](ScratchFontDirectory& t) { return (t.path / "absent").string(); },
       "font directory "},
      {"no fonts.dir", [](ScratchFontDirectory& t) { return t.path.string(); },
       "no readable fonts.dir in "},
      {"no entry",
       [](ScratchFontDirectory& t) {
         t.WriteFile("fonts.dir",
                     "1\nother.pcf.gz -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1\n");
         return t.path.string();
       },
       "no 16-dot JIS X 0208 font found in "},
      {"entry matched by file name only",
       [](ScratchFontDirectory& t) {
         t.WriteFile(
             "fonts.dir",
             "1\nshnmk16.pcf.gz -misc-fixed-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0\n");
         return t.path.string();
       },
       "no 16-dot JIS X 0208 font found in "},
      {"unreadable font",
       [](ScratchFontDirectory& t) {
         t.WriteFile("fonts.dir", std::string("1\nbroken.pcf ") + kFullWidthXlfd + "\n");
         t.WriteFile("broken.pcf", "this is not a font");
         return t.path.string();
       },
       "cannot read the 16-dot JIS X 0208 font "},
      {"font file absent",
       [](ScratchFontDirectory& t) {
         t.WriteFile("fonts.dir", std::string("1\ngone.pcf.gz ") + kFullWidthXlfd + "\n");
         return t.path.string();
       },
       "cannot read the 16-dot JIS X 0208 font "},
  };
  ScratchFontDirectory scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory, so a fonts.dir left from the case before would hide the fault
    // that the next one is meant to cause.
    scratch.Empty();
    const std::string loaded = c.prepare(scratch);
    const auto fault = LoadFault(loaded);
    // Ends the whole test when a case loads without a fault, because the lines below read the
    // message through the optional.
    ASSERT_TRUE(fault.has_value());
    EXPECT_TRUE(fault->starts_with(c.expectedStart)) << *fault;
    EXPECT_NE(fault->find(loaded), std::string::npos) << *fault;
    EXPECT_NE(fault->find("install the Debian package xfonts-shinonome"), std::string::npos)
        << *fault;
    EXPECT_NE(fault->find("TFQUIZ_FONT_DIR"), std::string::npos) << *fault;
    EXPECT_EQ(fault->find('\n'), std::string::npos) << *fault;
  }
}

TEST(FontDirectoryFaultTest, TheExactMessageForAMissingFont) {
  ScratchFontDirectory scratch;
  // An index that is readable but lists nothing, so the fault is the missing font and not a
  // missing fonts.dir.
  scratch.WriteFile("fonts.dir", "0\n");
  EXPECT_EQ(LoadFault(scratch.path.string()),
            "no 16-dot JIS X 0208 font found in " + scratch.path.string() +
                " (install the Debian package xfonts-shinonome, or "
                "point --font-dir / TFQUIZ_FONT_DIR at a "
                "directory with its fonts.dir)");
}

TEST(FontDirectoryFaultTest, TheHalfWidthFontIsRequiredToo) {
  ScratchFontDirectory scratch;
  if (!ShinonomeInstalled()) GTEST_SKIP() << "xfonts-shinonome is not installed";
  // The full-width font is real and listed under its proper font name, which leaves the half-width
  // one as the fault to report.
  fs::copy_file(kSystemFontDirectory / "shnmk16.pcf.gz", scratch.path / "kanji.pcf.gz");
  scratch.WriteFile("fonts.dir", std::string("1\nkanji.pcf.gz ") + kFullWidthXlfd + "\n");
  const auto fault = LoadFault(scratch.path.string());
  ASSERT_TRUE(fault.has_value());
  EXPECT_TRUE(fault->starts_with("no 8x16-dot JIS X 0201 font found in ")) << *fault;
}

TEST(FontDirectoryFaultTest, AnEmptyArgumentUsesTheEnvironmentVariable) {
  ScratchFontDirectory scratch;
  const char* saved = std::getenv(kFontDirectoryVariable);
  // Copied into a string because the setenv below may invalidate the pointer that getenv returned.
  // Null is kept apart from an empty value, so that a variable that was not set is unset again.
  const std::optional<std::string> previous =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // This directory does not exist, so loading must fail, and the path in the message tells which
  // directory was tried. The variable is put back before the assertions, since a failing
  // ASSERT_TRUE returns at once and would leave it changed for later tests.
  const std::string pointedAt = (scratch.path / "from-environment").string();
  ::setenv(kFontDirectoryVariable, pointedAt.c_str(), 1);
  const auto fault = LoadFault("");
  if (previous) {
    ::setenv(kFontDirectoryVariable, previous->c_str(), 1);
  } else {
    ::unsetenv(kFontDirectoryVariable);
  }
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find(pointedAt), std::string::npos) << *fault;
}

TEST(FontDirectoryFaultTest, FontsAreFoundByTheirXlfdNamesUnderAnyFileName) {
  ScratchFontDirectory scratch;
  if (!ShinonomeInstalled()) GTEST_SKIP() << "xfonts-shinonome is not installed";
  fs::copy_file(kSystemFontDirectory / "shnmk16.pcf.gz", scratch.path / "a.pcf.gz");
  fs::copy_file(kSystemFontDirectory / "shnm8x16r.pcf.gz", scratch.path / "b.pcf.gz");
  // Upper case in the XLFD names: X matches font names without regard to case.
  scratch.WriteFile(
      "fonts.dir",
      "2\n"
      "b.pcf.gz -SHINONOME-gothic-medium-r-normal--16-150-75-75-c-80-jisx0201.1976-0\n"
      "a.pcf.gz -shinonome-GOTHIC-medium-r-normal--16-150-75-75-c-160-JISX0208.1990-0\n");
  auto fonts = LoadMachineFonts(scratch.path.string());
  // A value-initialised glyph has zero in each row, so being unequal to it means that at least one
  // dot was drawn.
  EXPECT_NE(fonts->FullWidth(0x416D), FullWidthGlyph{});
  EXPECT_NE(fonts->HalfWidth('A'), HalfWidthGlyph{});
}

}  // namespace
}  // namespace tfquiz
