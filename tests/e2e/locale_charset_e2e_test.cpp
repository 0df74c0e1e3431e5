// The real program in an EUC-JP and in a Shift_JIS locale (built by localedef into the
// test's own directory): what it writes to a pseudo-terminal, read in that character
// set, shows the harness's text row for row; a /D name given and a name typed in it
// find their files; the checker's report, the help and messages are written in it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/terminal/virtual_terminal.h"
#include "host/text/charset_text.h"
#include "support/pseudo_terminal.h"
#include "support/run_program.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

// A terminal's character set as the test reads it.
struct Charset {
  const char* iconvName;  // EUC-JP; CP932 for Shift_JIS, whose 0x5C is a backslash
  bool singleShift;       // EUC: 0x8E and a byte is a half-width katakana

  std::string From(std::string_view utf8) const {
    CharsetConverter to(iconvName, "UTF-8");
    return to.Convert(utf8, CharsetConverter::OnInvalid::kFail, "").value_or("");
  }
  // How such a terminal places a character: one column for a single byte and for
  // EUC's half-width katakana, two for every other.
  int Columns(std::string_view utf8) const {
    const std::string bytes = From(utf8);
    if (bytes.empty()) return -1;
    return bytes.size() == 1 || (singleShift && static_cast<uint8_t>(bytes[0]) == 0x8E) ? 1 : 2;
  }
};

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The text rows the terminal shows after output, read in charset; "" in faults when
// every byte was of that set and every character landed in the screen.
std::vector<std::string> ShownRows(const std::string& output, const Charset& charset,
                                   std::string& faults) {
  CharsetConverter toUtf8("UTF-8", charset.iconvName);
  std::string utf8;
  const size_t taken = toUtf8.ConvertStreamed(output, utf8);
  faults.clear();
  if (!toUtf8.Convert(output.substr(0, taken), CharsetConverter::OnInvalid::kFail, ""))
    faults += std::string("bytes that are not ") + charset.iconvName + "; ";
  VirtualTerminal terminal(80, 25, [&](std::string_view c) { return charset.Columns(c); });
  terminal.Feed(utf8);
  for (const std::string& fault : terminal.faults()) {
    if (fault.find("character") != std::string::npos) faults += fault + "; ";
  }
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(WithoutTrailingBlanks(terminal.RowText(row)));
  return rows;
}

std::string FirstDifference(const std::vector<std::string>& shown,
                            const std::vector<std::string>& dump) {
  for (int row = 0; row < 25; ++row) {
    const std::string want = row < static_cast<int>(dump.size()) ? dump[row] : "";
    if (shown[row] != WithoutTrailingBlanks(want))
      return "row " + std::to_string(row + 1) + ":\n  terminal: \"" + shown[row] +
             "\"\n  harness:  \"" + want + "\"";
  }
  return "";
}

// 問題.QST: 月は地球の衛星である,1 / 地球.QST: 水は摂氏50度で沸騰する,2
constexpr char kFirstFile[] = "\u554F\u984C.QST";
constexpr char kFirstQuestions[] =
    "\x8C\x8E\x82\xCD\x92\x6E\x8B\x85\x82\xCC\x89\x71\x90\xAF\x82\xC5\x82\xA0\x82\xE9,1\r\n";
constexpr char kSecondFile[] = "\u5730\u7403.QST";
constexpr char kSecondQuestions[] =
    "\x90\x85\x82\xCD\x90\xDB\x8E\x81"
    "50"
    "\x93\x78\x82\xC5\x95\xA6\x93\xAB\x82\xB7\x82\xE9,2\r\n";

TEST(LocaleCharsetEndToEnd, AJapaneseTerminalShowsTheHarnessTextAndFindsItsNames) {
  // The harness, in UTF-8, with the files under their UTF-8 names.
  TemporaryDirectory harness;
  harness.Write(kFirstFile, kFirstQuestions);
  harness.Write(kSecondFile, kSecondQuestions);
  harness.Write("script", std::string("screen\nkey 3\nscreen\ntype ") + kSecondFile +
                              "\nkey Enter\nscreen\nkey 1\nscreen\n");
  ProgramRun headless = RunTfquiz({"--script=script", std::string("/D") + kFirstFile},
                                  harness.path(), {"LC_ALL=C.UTF-8"});
  const std::vector<Dump> dumps = SplitDumps(headless.out);
  ASSERT_EQ(dumps.size(), 4u) << headless.out << headless.err;

  struct Case {
    const char* locale;
    const char* charmap;
    Charset charset;
  } cases[] = {
      {"ja_JP.eucJP", "EUC-JP", {"EUC-JP", true}},
      // localedef warns that Shift_JIS is not ASCII's (0x5C, 0x7E) and fails, but
      // builds it.
      {"ja_JP.SJIS", "SHIFT_JIS", {"CP932", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    TemporaryDirectory directory;
    const std::filesystem::path locales = directory.path() / "locales";
    std::filesystem::create_directories(locales);
    const std::string localedef = std::string("localedef -i ja_JP -f ") + c.charmap + " '" +
                                  (locales / c.locale).string() + "' >/dev/null 2>&1";
    (void)std::system(localedef.c_str());
    if (!std::filesystem::exists(locales / c.locale / "LC_CTYPE")) {
      std::printf("[ SKIPPED  ] %s: localedef cannot build it (Debian's locales)\n", c.locale);
      continue;
    }
    // The terminal, in its character set, with the files under their names in it.
    directory.Write(c.charset.From(kFirstFile), kFirstQuestions);
    directory.Write(c.charset.From(kSecondFile), kSecondQuestions);
    PlayedTerminal::Options options;
    options.arguments = {"--frontend=terminal", "--mute", "--terminal-graphics=cells",
                         "/D" + c.charset.From(kFirstFile)};
    options.environment = {"LOCPATH=" + locales.string(), std::string("LC_ALL=") + c.locale};
    PlayedTerminal terminal(directory.path(), options);
    ASSERT_TRUE(terminal.started());

    std::string difference, faults;
    auto shows = [&](const Dump& dump) {
      return [&](const std::string& output) {
        difference = FirstDifference(ShownRows(output, c.charset, faults), dump.lines);
        return difference.empty();
      };
    };
    const struct {
      const char* name;
      std::string typed;
    } steps[] = {
        {"the menu with the file given after /D", ""},
        {"the file asked for", "3"},
        {"the menu with the file typed", c.charset.From(kSecondFile) + "\r"},
        {"its first question", "1"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(steps[i].name);
      terminal.Type(steps[i].typed);
      ASSERT_TRUE(terminal.ReadUntil(shows(dumps[i]), 10s)) << difference;
      EXPECT_EQ(faults, "");
    }
    terminal.Type("\x03");
    EXPECT_EQ(terminal.Status(10s), 130);
  }
}

// In Shift_JIS a name's second byte may be an ASCII letter's (ア is 0x83 0x41, ヂ
// 0x83 0x61): a name given in another case finds what it finds in a UTF-8 locale,
// where no byte of a Japanese character is ASCII, and not a file of another name.
TEST(LocaleCharsetEndToEnd, AShiftJisNameIsFoldedByItsLettersOnly) {
  TemporaryDirectory directory;
  const std::filesystem::path locales = directory.path() / "locales";
  std::filesystem::create_directories(locales);
  // localedef warns that Shift_JIS is not ASCII's (0x5C, 0x7E) and fails, but builds it.
  (void)std::system(("localedef -i ja_JP -f SHIFT_JIS '" + (locales / "ja_JP.SJIS").string() +
                     "' >/dev/null 2>&1")
                        .c_str());
  if (!std::filesystem::exists(locales / "ja_JP.SJIS" / "LC_CTYPE"))
    GTEST_SKIP() << "localedef cannot build ja_JP.SJIS (Debian's locales)";
  const Charset shiftJis{"CP932", false};
  // 月は地球の衛星である, the first question of the file, as the harness shows it.
  const std::string question = "\u6708\u306F\u5730\u7403\u306E\u885B\u661F";
  const struct {
    const char* name;
    const char* file;  // the host's only file, holding the question
    const char* given;
    bool found;
  } cases[] = {
      {"ア (0x83 0x41) does not find ヂ (0x83 0x61)", "\u30C2.QST", "/D\u30A2.QST", false},
      {"臼 (0x89 0x50) does not find 英 (0x89 0x70)", "\u82F1.QST", "/D\u81FC.QST", false},
      {"a letter after a double-byte character folds", "\u30A2b.qst", "/D\u30A2B.QST", true},
      {"as does a name of letters", "first.qst", "/DFIRST.QST", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory utf8, inShiftJis;
    for (TemporaryDirectory* d : {&utf8, &inShiftJis})
      d->Write("script", "screen\nkey 1\nscreen\n");
    utf8.Write(c.file, kFirstQuestions);
    inShiftJis.Write(shiftJis.From(c.file), kFirstQuestions);
    const ProgramRun reference =
        RunTfquiz({"--script=script", c.given}, utf8.path(), {"LC_ALL=C.UTF-8"});
    const ProgramRun run = RunTfquiz({"--script=script", shiftJis.From(c.given)}, inShiftJis.path(),
                                     {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.SJIS"});
    EXPECT_EQ(reference.out.find(question) != std::string::npos, c.found) << reference.out;
    EXPECT_EQ(run.out, reference.out);
    EXPECT_EQ(run.status, reference.status);
  }
}

// Outside the terminal the locale's character set holds too: the checker's report and
// the help are written in it, and a message names an argument in it.
TEST(LocaleCharsetEndToEnd, ReportsHelpAndMessagesAreWrittenInTheLocalesCharacterSet) {
  TemporaryDirectory directory;
  const std::filesystem::path locales = directory.path() / "locales";
  std::filesystem::create_directories(locales);
  const std::string localedef =
      "localedef -i ja_JP -f EUC-JP '" + (locales / "ja_JP.eucJP").string() + "' >/dev/null 2>&1";
  if (std::system(localedef.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot build ja_JP.eucJP (Debian's locales)";
  const Charset eucJp{"EUC-JP", true};
  auto readEucJp = [](const std::string& bytes) {
    CharsetConverter toUtf8("UTF-8", "EUC-JP");
    return toUtf8.Convert(bytes, CharsetConverter::OnInvalid::kFail, "").value_or("(not EUC-JP)");
  };
  const std::vector<std::string> inEucJp = {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.eucJP"};
  const std::vector<std::string> inUtf8 = {"LC_ALL=C.UTF-8"};
  // A file with a mistake, so that the report has Japanese to say.
  directory.Write(kFirstFile, std::string(kFirstQuestions) + "3\r\n");
  directory.Write(eucJp.From(kFirstFile), std::string(kFirstQuestions) + "3\r\n");
  directory.Write("script", "");

  const ProgramRun reportUtf8 = RunTfquiz({"--check", kFirstFile}, directory.path(), inUtf8);
  const ProgramRun reportEucJp =
      RunTfquiz({"--check", eucJp.From(kFirstFile)}, directory.path(), inEucJp);
  ASSERT_NE(reportUtf8.out.find("\xE3"), std::string::npos) << "a report with Japanese";
  EXPECT_EQ(readEucJp(reportEucJp.out), reportUtf8.out);
  EXPECT_EQ(readEucJp(reportEucJp.err), reportUtf8.err);
  EXPECT_EQ(reportEucJp.status, reportUtf8.status);

  const ProgramRun helpUtf8 = RunTfquiz({"--help"}, directory.path(), inUtf8);
  const ProgramRun helpEucJp = RunTfquiz({"--help"}, directory.path(), inEucJp);
  EXPECT_EQ(readEucJp(helpEucJp.out), helpUtf8.out) << "○ and × among them";

  const struct {
    const char* name;
    std::string argument;
    std::string message;
  } cases[] = {
      // é: in EUC-JP (of JIS X 0212), not in Shift-JIS.
      {"a character Shift-JIS lacks", eucJp.From("/D\u00E9.QST"),
       "tfquiz: argument \"/D\u00E9.QST\" has characters that Shift-JIS cannot hold\n"},
      {"bytes of no EUC-JP character", "/D\xFF\xFE.QST",
       "tfquiz: argument \"/D\\xff\\xfe.QST\" is not EUC-JP text, which the locale says "
       "arguments are\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunTfquiz({"--script=script", c.argument}, directory.path(), inEucJp);
    EXPECT_EQ(readEucJp(run.err), c.message) << c.name;
    EXPECT_NE(run.status, 0) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz::testing
