// The real program on a pseudo-terminal of an EUC-JP locale (built by localedef into
// the test's own directory): what it writes, read as EUC-JP, shows the harness's text
// row for row; a /D name given and a name typed in EUC-JP find their files.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

std::string EucJp(std::string_view utf8) {
  CharsetConverter toEucJp("EUC-JP", "UTF-8");
  return toEucJp.Convert(utf8, CharsetConverter::OnInvalid::kFail, "").value_or("");
}

// How an EUC-JP terminal places a character: one column for a byte of ASCII and for a
// half-width katakana (single shift 2 and its byte), two for every other.
int EucJpColumns(std::string_view utf8) {
  const std::string bytes = EucJp(utf8);
  if (bytes.empty()) return -1;
  return bytes.size() == 1 || static_cast<uint8_t>(bytes[0]) == 0x8E ? 1 : 2;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The text rows the terminal shows after output, read as EUC-JP; "" in faults when
// every byte was EUC-JP and every character landed in the screen.
std::vector<std::string> ShownRows(const std::string& output, std::string& faults) {
  CharsetConverter fromEucJp("UTF-8", "EUC-JP");
  std::string utf8;
  const size_t taken = fromEucJp.ConvertStreamed(output, utf8);
  std::string check;
  faults.clear();
  if (!fromEucJp.Convert(output.substr(0, taken), CharsetConverter::OnInvalid::kFail, ""))
    faults += "bytes that are not EUC-JP; ";
  VirtualTerminal terminal(80, 25, EucJpColumns);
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

TEST(TerminalCharsetEndToEnd, AnEucJpTerminalShowsTheHarnessTextAndFindsEucJpNames) {
  TemporaryDirectory directory;
  const std::filesystem::path locales = directory.path() / "locales";
  std::filesystem::create_directories(locales);
  const std::string localedef =
      "localedef -i ja_JP -f EUC-JP '" + (locales / "ja_JP.eucJP").string() + "' 2>/dev/null";
  if (std::system(localedef.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot build ja_JP.eucJP (Debian's locales)";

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

  // The terminal, in EUC-JP, with the files under their EUC-JP names.
  directory.Write(EucJp(kFirstFile), kFirstQuestions);
  directory.Write(EucJp(kSecondFile), kSecondQuestions);
  PlayedTerminal::Options options;
  options.arguments = {"--frontend=terminal", "--mute", "--terminal-graphics=cells",
                       "/D" + EucJp(kFirstFile)};
  options.environment = {"LOCPATH=" + locales.string(), "LC_ALL=ja_JP.eucJP"};
  PlayedTerminal terminal(directory.path(), options);
  ASSERT_TRUE(terminal.started());

  std::string difference, faults;
  auto shows = [&](const Dump& dump) {
    return [&](const std::string& output) {
      difference = FirstDifference(ShownRows(output, faults), dump.lines);
      return difference.empty();
    };
  };
  const struct {
    const char* name;
    std::string typed;
  } steps[] = {
      {"the menu with the file given after /D", ""},
      {"the file asked for", "3"},
      {"the menu with the file typed", EucJp(kSecondFile) + "\r"},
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

}  // namespace
}  // namespace tfquiz::testing
