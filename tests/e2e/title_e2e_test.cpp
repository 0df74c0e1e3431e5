// The title and menu screen in the headless harness: keys as an input method in
// full-width mode sends them, and the file row after typed names of every length.

#include <gtest/gtest.h>

#include "host/text/host_text.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

const char kCreditLine[] = "                      Ｑ．Ｚ．Ｘ．　Ｗｏｒｋｓｈｏｐ  2000";
const char kMenuLine[] =
    "  選択　([1]：総合テスト [2]：ランダムテスト [3]：ファイル変更 [4]：終了) ：";

const char kTwoQuestions[] =
    "\x8C\x8E\x82\xCD\x8A\xDB\x82\xA2\x81\x42,1\r\n"   // 月は丸い。,1
    "\x8A\x43\x82\xCD\x8A\xC3\x82\xA2\x81\x42,2\r\n";  // 海は甘い。,2

std::vector<Dump> Screens(const ProgramRun& run) {
  std::vector<Dump> screens;
  for (const Dump& dump : SplitDumps(run.out)) {
    if (dump.name == "screen") screens.push_back(dump);
  }
  return screens;
}

TEST(TitleEndToEnd, OtherDoubleByteKeysAreIgnoredWhole) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", kTwoQuestions);
  // The second bytes of Ｒ, Ｑ and ０ are "q", "p" and "O": none of them may act.
  directory.Write("script", "type ＲＱ０５あ\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens = Screens(run);
  ASSERT_EQ(screens.size(), 1u) << run.out;
  EXPECT_EQ(screens[0].lines[0], kCreditLine);
  EXPECT_EQ(screens[0].lines[22], kMenuLine);  // nothing echoed
}

// Two answers and their pauses: the full test of two questions is over, the random
// test asks a third.
TEST(TitleEndToEnd, FullWidthOneAndTwoChooseTheirTests) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", kTwoQuestions);
  for (const char* key : {"１", "２"}) {
    SCOPED_TRACE(key);
    directory.Write("script",
                    std::string("type ") + key + "\nkey 1\nwait 3\nkey 1\nwait 3\nscreen\n");
    ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
    ASSERT_EQ(run.status, 3) << run.err;  // the script ran out, as it was meant to
    std::vector<Dump> screens = Screens(run);
    ASSERT_EQ(screens.size(), 1u) << run.out;
    if (std::string(key) == "１") {
      EXPECT_EQ(screens[0].lines[9], std::string(34, ' ') + "問題数：   2");
    } else {
      EXPECT_EQ(screens[0].lines[12], "  ○か×か!? (○:[1] ×:[2])");
    }
  }
}

// Full-width １ and ２ answer as 1 and 2; full-width ３ and Ｅ do nothing there.
TEST(TitleEndToEnd, FullWidthOneAndTwoAnswer) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", kTwoQuestions);
  directory.Write("script",
                  "key 1\ntype ３Ｅ１\nwait 3\ntype ２\nwait 3\nscreen\nkey Space\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens = Screens(run);
  ASSERT_EQ(screens.size(), 1u) << run.out;
  EXPECT_EQ(screens[0].lines[9], std::string(34, ' ') + "問題数：   2");
  EXPECT_EQ(screens[0].lines[11], std::string(34, ' ') + "正　解：   2");
  EXPECT_EQ(screens[0].lines[13], std::string(34, ' ') + "間違い：   0");
}

TEST(TitleEndToEnd, FullWidthThreeChangesTheFileAndFourQuits) {
  TemporaryDirectory directory;
  directory.Write("script", "type ３\ntype other.qst\nkey Enter\nscreen\ntype ４\n");
  ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens = Screens(run);
  ASSERT_EQ(screens.size(), 1u) << run.out;
  EXPECT_EQ(screens[0].lines[24], "  ファイル：other.qst");
  EXPECT_EQ(screens[0].lines[22], kMenuLine);  // the echoed 3 is gone again
}

// A typed name and the blanks behind it on the bottom row never scroll the title.
TEST(TitleEndToEnd, TypedNamesOfEveryLengthUpToTheRowLeaveTheTitleInPlace) {
  TemporaryDirectory directory;
  for (size_t length : {47, 48, 49, 60, 67, 68}) {
    SCOPED_TRACE(length);
    std::string name(length - 4, 'N');
    name += ".QST";
    directory.Write("script", "key 3\ntype " + name + "\nkey Enter\nscreen\nkey 4\n");
    ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Dump> screens = Screens(run);
    ASSERT_EQ(screens.size(), 1u) << run.out;
    EXPECT_EQ(screens[0].lines[0], kCreditLine);
    EXPECT_EQ(screens[0].lines[22], kMenuLine);
    EXPECT_EQ(screens[0].lines[23], "");
    EXPECT_EQ(screens[0].lines[24], "  ファイル：" + name);
  }
}

TEST(TitleEndToEnd, ShorterNameLeavesNothingOfTheOldOne) {
  // The blanks behind the new name reach as far as the old name did, column 80
  // included, and the bottom row never scrolls the title away.
  const std::string fullRow(68, 'N');  // from column 13 to column 80
  struct Case {
    const char* what;
    std::string dat;                 // the directory in front of TF.QST, shown first
    std::vector<std::string> typed;  // names typed one after another, the last shown
  } cases[] = {
      {"to column 57", "C:\\QUESTIONS\\SCIENCE\\PHYSICS\\MECHANICS", {"AB"}},
      {"to column 79", std::string(60, 'D'), {"AB"}},
      {"to column 80", std::string(61, 'D'), {"AB"}},
      {"a typed name to column 80", "", {fullRow, "AB"}},
      {"a typed name to column 80, then one to column 60", "", {fullRow, std::string(48, 'M')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory directory;
    std::string script;
    for (const std::string& name : c.typed) script += "key 3\ntype " + name + "\nkey Enter\n";
    directory.Write("script", script + "screen\nkey 4\n");
    ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path(), {"DAT=" + c.dat});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Dump> screens = Screens(run);
    ASSERT_EQ(screens.size(), 1u) << run.out;
    EXPECT_EQ(screens[0].lines[24], "  ファイル：" + c.typed.back());
    EXPECT_EQ(screens[0].lines[0], kCreditLine);
    EXPECT_EQ(screens[0].lines[22], kMenuLine);
    EXPECT_EQ(screens[0].lines[23], "");
  }
}

}  // namespace
}  // namespace tfquiz::testing
