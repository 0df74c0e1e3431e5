/*
 * Checks how host strings in UTF-8 become the Shift-JIS strings of the DOS side, for the command
 * line and for the environment. A table of argument lists is joined into one command tail and
 * compared byte for byte. The two conversions treat bad input differently: an argument without a
 * Shift-JIS form raises an error, while such an environment entry is left out and the rest is
 * kept.
 */
#include "host/dos/command_tail.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tfquiz {
namespace {

struct TailCase {
  const char* why;
  std::vector<std::string> arguments;
  std::string tail;
};

class CommandTailTable : public ::testing::TestWithParam<TailCase> {};

TEST_P(CommandTailTable, JoinsWithSingleBlanksInShiftJis) {
  const TailCase& c = GetParam();
  EXPECT_EQ(CommandTailFromArguments(c.arguments), c.tail) << c.why;
}

// Blanks stand between neighbours and nowhere else, so three arguments give two: "", "/K", ""
// becomes " /K ". The second byte of ソ is 0x5C, the same as a backslash, and both must come
// through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandTailTable,
    ::testing::Values(TailCase{"no arguments", {}, ""}, TailCase{"one switch", {"/K"}, "/K"},
                      TailCase{"switch and name", {"/D", "MATH.QST"}, "/D MATH.QST"},
                      TailCase{"blanks inside an argument stay", {"/D  A B", "/K"}, "/D  A B /K"},
                      TailCase{"empty arguments still get their blank", {"", "/K", ""}, " /K "},
                      TailCase{"case is left to start-up", {"/dmath.qst"}, "/dmath.qst"},
                      TailCase{"Japanese name", {"/D問題.QST"}, "/D\x96\xE2\x91\xE8.QST"},
                      TailCase{"backslash stays 0x5C", {"/DA:\\QUIZ\\ソ"}, "/DA:\\QUIZ\\\x83\x5C"},
                      TailCase{"tilde stays 0x7E", {"/D~1.QST"}, "/D~1.QST"}));

// The message must hold the argument in its UTF-8 spelling, as the user typed it. The byte 0xFF
// occurs in no UTF-8 text, so the second call fails on decoding.
TEST(CommandTail, AnArgumentWithoutShiftJisFormIsNamed) {
  try {
    CommandTailFromArguments({"/D", "quiz\U0001F600.qst"});
    FAIL() << "no error";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("quiz\U0001F600.qst"), std::string::npos)
        << failure.what();
  }
  EXPECT_THROW(CommandTailFromArguments({"/D", "bad\xFF"}), std::runtime_error);
}

TEST(HostEnvironment, ConvertsPairsAndLeavesOutWhatCannotBeConverted) {
  // The first of two equal names wins, so DAT stays A:\QUIZ, while dat is a name of its own. The
  // split is at the first equals sign: A=B=C gives A the value B=C.
  std::vector<std::string> entries = {"DAT=A:\\QUIZ",     "PATH=/usr/bin",  "QUIZ=問題",
                                      "EMOJI=\U0001F600", "\U0001F600=x",   "NOEQUALSSIGN",
                                      "EMPTY=",           "A=B=C",          "DAT=second",
                                      "dat=lower",        "BROKEN=\xFF\xFE"};
  std::vector<char*> environment;
  // The pointers lead into the strings of entries, so the loop takes references; pointers into
  // copies would dangle.
  for (std::string& entry : entries) environment.push_back(entry.data());
  environment.push_back(nullptr);

  const std::map<std::string, std::string> variables =
      VariablesFromHostEnvironment(environment.data());
  const std::map<std::string, std::string> expected = {
      {"DAT", "A:\\QUIZ"}, {"PATH", "/usr/bin"}, {"QUIZ", "\x96\xE2\x91\xE8"},
      {"EMPTY", ""},       {"A", "B=C"},         {"dat", "lower"}};
  EXPECT_EQ(variables, expected);
  EXPECT_TRUE(VariablesFromHostEnvironment(nullptr).empty());
}

// At the edges of what a host environment holds: the longest string Linux passes to a
// program (128 KiB with its NUL), a character cut off at the end, no name at all.
TEST(HostEnvironment, EntriesAtTheirBounds) {
  // Without its NUL the longest string has 131071 bytes; "L=" takes two of them and leaves 131069
  // for the value.
  constexpr size_t kLongestEntry = 128 * 1024 - 1;
  const std::string longValue(kLongestEntry - 2, 'v');
  struct Case {
    const char* name;
    std::string entry;
    std::map<std::string, std::string> variables;
  } cases[] = {
      {"the longest entry", "L=" + longValue, {{"L", longValue}}},
      {"a long value ending in a kanji",
       "K=" + std::string(1000, 'x') + "\u554F",
       {{"K", std::string(1000, 'x') + "\x96\xE2"}}},
      {"a kanji cut off at the end", "K=x\xE5\x95", {}},
      {"no name", "=x", {}},
      {"only the sign", "=", {}},
      {"a name alone", "N=", {{"N", ""}}},
  };
  for (Case& c : cases) {
    char* environment[] = {c.entry.data(), nullptr};
    EXPECT_EQ(VariablesFromHostEnvironment(environment), c.variables) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz
