// Every host option at and around its limits, through the real program: what the
// manual allows runs and takes effect, what lies just past it ends with status 1 and
// one line that names the option and quotes the value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

struct Rejected {
  std::vector<std::string> arguments;
  std::string line;  // all of standard error
};

TEST(OptionBoundsEndToEnd, ValuesPastTheLimitsAreOneLineAndStatus1) {
  const auto clock = [](const std::string& value) {
    return Rejected{{"--clock=" + value, "--script=script"},
                    "tfquiz: --clock must be HH:MM:SS.hh, not '" + value + "'\n"};
  };
  const auto scale = [](const std::string& value) {
    return Rejected{
        {"--scale=" + value, "--script=script"},
        "tfquiz: --scale must be fit or a whole number from 1 to 16, not '" + value + "'\n"};
  };
  const auto drive = [](const std::string& value) {
    return Rejected{{"--drive=" + value, "--script=script"},
                    "tfquiz: --drive must be X:DIRECTORY, not '" + value + "'\n"};
  };
  const auto width = [](const std::string& value) {
    return Rejected{
        {"--ambiguous-width=" + value, "--script=script"},
        "tfquiz: --ambiguous-width must be auto, narrow or wide, not '" + value + "'\n"};
  };
  const auto graphics = [](const std::string& value) {
    return Rejected{
        {"--terminal-graphics=" + value, "--script=script"},
        "tfquiz: --terminal-graphics must be auto, cells, sixel or kitty, not '" + value + "'\n"};
  };
  const auto frontend = [](const std::string& value) {
    return Rejected{{"--frontend=" + value, "--script=script"},
                    "tfquiz: --frontend must be sdl, terminal or headless, not '" + value + "'\n"};
  };
  const Rejected cases[] = {
      // Each field one past its largest value, and the forms around HH:MM:SS.hh.
      clock("24:00:00.00"),
      clock("23:60:00.00"),
      clock("23:59:60.00"),
      clock("23:59:59.100"),
      clock("99:99:99.99"),
      clock("23:59:59.9"),
      clock("3:59:59.99"),
      clock("23:59:59"),
      clock("23:59:59:99"),
      clock("23.59.59.99"),
      clock(" 1:00:00.00"),
      clock("-1:00:00.00"),
      clock(""),
      // 0 and one past 16; numbers that are no whole number from 1 to 16.
      scale("0"),
      scale("17"),
      scale("-1"),
      scale("+1"),
      scale("1.5"),
      scale("2x"),
      scale(""),
      scale("4294967297"),
      scale("FIT"),
      // The characters beside A to Z and a to z, a digit, and the missing parts.
      drive("@:/tmp"),
      drive("[:/tmp"),
      drive("`:/tmp"),
      drive("{:/tmp"),
      drive("1:/tmp"),
      drive("A:"),
      drive("A/tmp"),
      drive("AB:/tmp"),
      drive(""),
      width(""),
      width("Wide"),
      width("wider"),
      width("na"),
      graphics(""),
      graphics("Sixel"),
      graphics("kitty2"),
      graphics("cell"),
      frontend(""),
      frontend("SDL"),
      frontend("window"),
      {{"--script="}, "tfquiz: --script needs a file name\n"},
      {{"--check"}, "tfquiz: --check needs a file name\n"},
      {{"--mute=1"}, "tfquiz: unknown option '--mute=1' (try --help)\n"},
      {{"--clock"}, "tfquiz: unknown option '--clock' (try --help)\n"},
      {{"--scale"}, "tfquiz: unknown option '--scale' (try --help)\n"},
  };
  TemporaryDirectory directory;
  directory.Write("script", "key 4\n");
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ProgramRun run = RunTfquiz(c.arguments, directory.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
}

// Values at the limits run, each field's largest included.
TEST(OptionBoundsEndToEnd, ValuesAtTheLimitsAreTaken) {
  const std::vector<std::vector<std::string>> cases = {
      {"--scale=1"},
      {"--scale=16"},
      {"--scale=01"},
      {"--scale=fit"},
      {"--clock=00:00:00.00"},
      {"--clock=23:59:59.99"},
      {"--ambiguous-width=auto"},
      {"--ambiguous-width=narrow"},
      {"--ambiguous-width=wide"},
      {"--terminal-graphics=auto"},
      {"--terminal-graphics=cells"},
      {"--terminal-graphics=sixel"},
      {"--terminal-graphics=kitty"},
      {"--frontend=headless"},
      {"--fullscreen", "--mute"},
  };
  TemporaryDirectory directory;
  directory.Write("script", "key 4\n");
  for (std::vector<std::string> arguments : cases) {
    SCOPED_TRACE(arguments.back());
    arguments.push_back("--script=script");
    const ProgramRun run = RunTfquiz(arguments, directory.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
}

// The time of day at each field's largest value and at midnight seeds the random test
// as that time: the first questions of a 40-question file from tools/random-questions.
TEST(OptionBoundsEndToEnd, ClocksAtTheLimitsSeedTheRandomTestAsThatTime) {
  struct Case {
    const char* clock;
    std::vector<int> questions;
  } cases[] = {
      {"00:00:00.00", {31, 15, 5}}, {"23:59:59.99", {17, 20, 26}}, {"23:00:00.00", {7, 28, 16}},
      {"00:59:00.00", {19, 1, 39}}, {"00:00:59.00", {39, 16, 3}},  {"00:00:00.99", {30, 19, 35}},
  };
  TemporaryDirectory directory;
  std::string questions;
  for (int n = 1; n <= 40; ++n) questions += "Q" + std::to_string(n) + ",1\r\n";
  directory.Write("TF.QST", questions);
  directory.Write("script",
                  "key 2\nscreen\nkey 1\nkey x\nscreen\nkey 1\nkey x\nscreen\nkey 1\nkey Esc\n"
                  "key x\nkey 4\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    const ProgramRun run =
        RunTfquiz({std::string("--clock=") + c.clock, "--script=script"}, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Dump> screens = SplitDumps(run.out);
    ASSERT_EQ(screens.size(), c.questions.size());
    for (size_t draw = 0; draw < screens.size(); ++draw) {
      EXPECT_EQ(screens[draw].lines.at(9), "  Q" + std::to_string(c.questions[draw]))
          << "draw " << draw + 1;
    }
  }
}

// The first and last letters, in either case, name the drive mounted.
TEST(OptionBoundsEndToEnd, DriveLettersAtTheLimitsMountTheirDrive) {
  struct Case {
    const char* option;
    const char* tail;
  } cases[] = {
      {"--drive=A:quiz", "/DA:\\TF.QST"}, {"--drive=Z:quiz", "/DZ:\\TF.QST"},
      {"--drive=a:quiz", "/DA:\\TF.QST"}, {"--drive=z:quiz", "/Dz:TF.QST"},
      {"--drive=C:quiz", "/DTF.QST"},
  };
  TemporaryDirectory directory;
  directory.Write("quiz/TF.QST", "ON THE DRIVE,1\r\n");
  directory.Write("script", "key 1\nscreen\nkey 1\nkey Esc\nkey x\nkey 4\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const ProgramRun run = RunTfquiz({c.option, "--script=script", c.tail}, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Dump> screens = SplitDumps(run.out);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].lines.at(9), "  ON THE DRIVE");
  }
}

}  // namespace
}  // namespace tfquiz::testing
