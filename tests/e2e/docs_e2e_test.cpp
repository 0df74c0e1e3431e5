// What the documentation promises, checked against the real program: every example
// file of the guide for question authors, converted the way the guide says, gives
// the `--check` report printed in the guide, also piped into the checker as the README
// and the man page show; `--help` fits a terminal and names the
// same options as the man page and the README.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

const std::filesystem::path kSourceDirectory = TF_SOURCE_DIR;
const std::filesystem::path kExamplesDirectory = kSourceDirectory / "docs" / "examples";
const std::filesystem::path kGuides[] = {
    kSourceDirectory / "docs" / "question-files.ja.md",
    kSourceDirectory / "docs" / "question-files.en.md",
};

// How the guide tells an author to make a question file of a UTF-8 text, and the two
// mistakes it shows: leaving the line ends as LF alone, or not converting at all.
const char kConversion[] =
    "iconv -f UTF-8 -t CP932 SOURCE > TARGET.tmp && sed 's/$/\\r/' TARGET.tmp > TARGET";
const char kConversionWithoutCr[] = "iconv -f UTF-8 -t CP932 SOURCE > TARGET";
const char kConversionWithoutIconv[] = "sed 's/$/\\r/' SOURCE > TARGET";
const char kRecipeInGuide[] = "iconv -f UTF-8 -t CP932 quiz.txt | sed 's/$/\\r/' > TF.QST";

struct Example {
  std::string name;  // "comma" for comma.qst.txt
  std::filesystem::path source;
  std::string conversion;
};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Example> Examples() {
  std::vector<Example> examples;
  const std::string suffix = ".qst.txt";
  for (const auto& entry : std::filesystem::directory_iterator(kExamplesDirectory)) {
    const std::string file = entry.path().filename().string();
    if (!EndsWith(file, suffix)) continue;
    Example example{file.substr(0, file.size() - suffix.size()), entry.path(), kConversion};
    if (EndsWith(example.name, "-lf")) example.conversion = kConversionWithoutCr;
    if (EndsWith(example.name, "-utf8")) example.conversion = kConversionWithoutIconv;
    examples.push_back(example);
  }
  std::sort(examples.begin(), examples.end(),
            [](const Example& a, const Example& b) { return a.name < b.name; });
  return examples;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A .expected file: "--- stdout", its lines, "--- stderr", its lines, "--- exit N".
struct ExpectedReport {
  std::string out;
  std::string err;
  int status = -1;
};

ExpectedReport ReadExpected(const std::filesystem::path& path) {
  ExpectedReport expected;
  std::istringstream in(ReadFile(path));
  std::string line;
  std::string* section = nullptr;
  while (std::getline(in, line)) {
    if (line == "--- stdout") {
      section = &expected.out;
    } else if (line == "--- stderr") {
      section = &expected.err;
    } else if (line.rfind("--- exit ", 0) == 0) {
      expected.status = std::stoi(line.substr(9));
      section = nullptr;
    } else if (section) {
      *section += line + "\n";
    }
  }
  return expected;
}

TEST(DocExamples, EachExampleConvertedAsTheGuideSaysGivesTheReportOfItsExpectedFile) {
  const std::vector<Example> examples = Examples();
  ASSERT_FALSE(examples.empty()) << kExamplesDirectory;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    TemporaryDirectory directory;
    const std::string command =
        "cd '" + directory.path().string() + "' && " +
        Replace(Replace(example.conversion, "SOURCE", "'" + example.source.string() + "'"),
                "TARGET", "EXAMPLE.QST");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::filesystem::path expectedPath = kExamplesDirectory / (example.name + ".expected");
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << expectedPath;
    const ExpectedReport expected = ReadExpected(expectedPath);
    ProgramRun run = RunTfquiz({"--check", "EXAMPLE.QST"}, directory.path());
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
  }
}

// The README and the man page show a file checked while it is converted, through a
// pipe into `--check -`: for every example it gives the report of the converted file.
const char kPipedCheck[] = "iconv -f UTF-8 -t CP932 quiz.txt | sed 's/$/\\r/' | tfquiz --check -";

// Roff source as its reader sees it, for the escapes the man page's examples use.
std::string UnescapeRoff(std::string text) {
  return Replace(Replace(Replace(text, "\\-", "-"), "\\(aq", "'"), "\\e", "\\");
}

TEST(DocExamples, TheDocumentedPipeIntoTheCheckerGivesTheReportOfTheConvertedFile) {
  EXPECT_NE(ReadFile(kSourceDirectory / "README.md").find(kPipedCheck), std::string::npos);
  EXPECT_NE(UnescapeRoff(ReadFile(kSourceDirectory / "man" / "tfquiz.1")).find(kPipedCheck),
            std::string::npos);
  for (const Example& example : Examples()) {
    if (example.conversion != kConversion) continue;
    SCOPED_TRACE(example.name);
    TemporaryDirectory directory;
    const std::string command =
        "cd '" + directory.path().string() + "' && " +
        Replace(Replace(kPipedCheck, "quiz.txt", "'" + example.source.string() + "'"), "tfquiz",
                std::string("'") + TF_BINARY + "'") +
        " > out 2> err; echo $? > status";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const ExpectedReport expected = ReadExpected(kExamplesDirectory / (example.name + ".expected"));
    EXPECT_EQ(std::stoi(ReadFile(directory.path() / "status")), expected.status);
    EXPECT_EQ(ReadFile(directory.path() / "out"), expected.out);
    EXPECT_EQ(ReadFile(directory.path() / "err"), expected.err);
  }
}

// The guides print each example and its report; they must show what the program does.
TEST(DocExamples, BothGuidesShowEveryExampleWithItsReportAndTheConversion) {
  for (const std::filesystem::path& guidePath : kGuides) {
    SCOPED_TRACE(guidePath.filename().string());
    const std::string guide = ReadFile(guidePath);
    ASSERT_FALSE(guide.empty()) << guidePath;
    EXPECT_NE(guide.find(kRecipeInGuide), std::string::npos);
    for (const Example& example : Examples()) {
      SCOPED_TRACE(example.name);
      EXPECT_NE(guide.find(example.name + ".qst.txt"), std::string::npos);
      // Ctrl-Z is shown as ^Z; a byte 0x1A in a page helps nobody.
      EXPECT_NE(guide.find(Replace(ReadFile(example.source), "\x1A", "^Z")), std::string::npos)
          << "the file's text is not in the guide";
      const ExpectedReport expected =
          ReadExpected(kExamplesDirectory / (example.name + ".expected"));
      if (!expected.out.empty()) {
        EXPECT_NE(guide.find(expected.out), std::string::npos) << "standard output:\n"
                                                               << expected.out;
      }
      if (!expected.err.empty()) {
        EXPECT_NE(guide.find(expected.err), std::string::npos) << "standard error:\n"
                                                               << expected.err;
      }
    }
  }
}

// Display columns of a UTF-8 line; a character from U+1100 on counts as wide, which is
// too many for some of them and so on the safe side.
size_t DisplayColumns(const std::string& line) {
  size_t columns = 0;
  for (size_t at = 0; at < line.size();) {
    const auto byte = static_cast<unsigned char>(line[at]);
    size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    columns += (length >= 3 || (length == 2 && byte >= 0xE1)) ? 2 : 1;
    at += length;
  }
  return columns;
}

std::string HelpOutput() {
  TemporaryDirectory directory;
  ProgramRun run = RunTfquiz({"--help"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run.out;
}

TEST(DocHelp, EveryLineOfHelpFitsEightyColumnsWithoutTabs) {
  const std::string help = HelpOutput();
  ASSERT_FALSE(help.empty());
  std::istringstream in(help);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_LE(DisplayColumns(line), 80u) << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << line;
  }
}

// Long option names in a text; in roff source a hyphen is written \-.
std::set<std::string> OptionNames(const std::string& text) {
  std::set<std::string> names;
  static const std::regex kOption(R"(\\?-\\?-([a-z](?:[a-z]|\\?-)*[a-z]))");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), kOption);
       match != std::sregex_iterator(); ++match) {
    std::string name = (*match)[1];
    name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
    names.insert(name);
  }
  return names;
}

TEST(DocHelp, HelpTheManPageAndTheReadmeNameTheSameOptions) {
  const std::set<std::string> inHelp = OptionNames(HelpOutput());
  ASSERT_FALSE(inHelp.empty());
  const std::string manPage = ReadFile(kSourceDirectory / "man" / "tfquiz.1");
  ASSERT_FALSE(manPage.empty());
  const std::set<std::string> inManPage = OptionNames(manPage);
  const std::set<std::string> inReadme = OptionNames(ReadFile(kSourceDirectory / "README.md"));
  for (const std::string& name : inHelp) {
    EXPECT_TRUE(inManPage.count(name)) << "--" << name << " is not in the man page";
    EXPECT_TRUE(inReadme.count(name)) << "--" << name << " is not in the README";
  }
  for (const std::string& name : inManPage) {
    EXPECT_TRUE(inHelp.count(name)) << "the man page names --" << name << ", --help does not";
  }
  for (const char* named : {"DAT", "TFQUIZ_FONT_DIR", "/D", "/K"}) {
    EXPECT_NE(HelpOutput().find(named), std::string::npos) << named;
    EXPECT_NE(manPage.find(named), std::string::npos) << named;
  }
}

// The words a choice takes, as the help's table gives them ("--frontend=sdl|terminal|
// headless"), stand the same in the man page and the README.
TEST(DocHelp, TheManPageAndTheReadmeGiveEveryChoiceItsWords) {
  const std::string help = HelpOutput();
  const std::string manPage = ReadFile(kSourceDirectory / "man" / "tfquiz.1");
  const std::string readme = ReadFile(kSourceDirectory / "README.md");
  static const std::regex kChoice(R"(--([a-z-]+)=([a-z]+(?:\|[a-z]+)+))");
  int choices = 0;
  for (auto match = std::sregex_iterator(help.begin(), help.end(), kChoice);
       match != std::sregex_iterator(); ++match, ++choices) {
    const std::string name = (*match)[1];
    const std::string words = (*match)[2];
    std::string inManPage = ".BR \\-\\-" + std::regex_replace(name, std::regex("-"), "\\-") +
                            "= { " + std::regex_replace(words, std::regex("\\|"), " | ") + " }";
    std::string inReadme = "--" + name + "=" + std::regex_replace(words, std::regex("\\|"), "\\|");
    EXPECT_NE(manPage.find(inManPage), std::string::npos) << inManPage;
    EXPECT_NE(readme.find(inReadme), std::string::npos) << inReadme;
  }
  EXPECT_GT(choices, 0) << "the help shows no choice";
}

// groff finds what man(1) would show wrongly: unknown macros, bad escapes, lines it
// cannot fill.
TEST(DocManPage, FormatsWithoutWarnings) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "groff is not installed";
  TemporaryDirectory directory;
  const std::string command = "groff -man -Tutf8 -ww -z '" +
                              (kSourceDirectory / "man" / "tfquiz.1").string() + "' 2> '" +
                              (directory.path() / "warnings").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(directory.path() / "warnings"), "");
}

}  // namespace
}  // namespace tfquiz::testing
