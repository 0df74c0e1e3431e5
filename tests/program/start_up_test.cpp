// Start-up: the clock seed, the data directory, the command tail and its switches.

#include "program/start_up.h"

#include <gtest/gtest.h>

#include <cstring>

#include "program/random_generator.h"

namespace tfquiz {
namespace {

TEST(SeedFromClock, ReplacesOnlyBits8To23) {
  RandomGenerator generator;
  generator.SetSeedBits(0xABCD);
  EXPECT_EQ(generator.state(), 0xABCD00u);  // bits 0-7 of 0x050000 are 0
}

TEST(DataDirectory, EndsInOneBackslash) {
  struct Case {
    std::string dat, expected;
  } cases[] = {
      {"", ""},
      {"A:\\QUIZ", "A:\\QUIZ\\"},
      {"A:\\QUIZ\\", "A:\\QUIZ\\"},
      {"A:", "A:\\"},
      // A double-byte character whose second byte is 0x5C counts as a backslash.
      {"A:\\\x83\x5C", "A:\\\x83\x5C"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataDirectoryFrom(c.dat), c.expected) << c.dat;
}

TEST(CommandTail, QuestionFilePathAndSwitches) {
  struct Case {
    std::string dataDirectory, tail, expectedPath;
    bool eightColors;
  } cases[] = {
      {"", "", "TF.QST", false},
      {"A:\\QUIZ\\", "", "A:\\QUIZ\\TF.QST", false},
      {"", "/dmath.qst", "MATH.QST", false},
      {"", "   /dmath.qst  ", "MATH.QST  ", false},
      {"", "/D MATH.QST", " MATH.QST", false},
      {"", "/DMATH.QST /K", "MATH.QST /K", true},
      {"", "/K /DMATH.QST", "MATH.QST", true},
      {"", "/k", "TF.QST", true},
      {"", "/D", "", false},
      {"A:\\", "/D", "A:\\", false},
      {"", "/DA.QST /DB.QST", "A.QST /DB.QST", false},
      {"", "/DSUB\\Q.QST", "SUB\\Q.QST", false},
  };
  for (const Case& c : cases) {
    std::string prepared = PrepareCommandTail(c.tail);
    EXPECT_EQ(QuestionFilePathFrom(c.dataDirectory, prepared), c.expectedPath) << c.tail;
    EXPECT_EQ(prepared.find("/K") != std::string::npos, c.eightColors) << c.tail;
  }
}

TEST(CommandTail, UpperCasesOutsideDoubleByteCharacters) {
  // 0x83 0x61 is a katakana whose second byte is 'a': it must stay as it is.
  EXPECT_EQ(PrepareCommandTail("/d\x83\x61x.qst"), "/D\x83\x61X.QST");
  EXPECT_EQ(PrepareCommandTail("  \t/d"), "\t/D");  // only blanks are dropped in front
}

}  // namespace
}  // namespace tfquiz
