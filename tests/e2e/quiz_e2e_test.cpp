// Whole tests in the headless harness: a full test and a random test with right and
// wrong answers, the stop keys, a file change between tests, the empty test.

#include <gtest/gtest.h>

#include "host/text/host_text.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

std::string ShiftJis(const std::string& utf8) { return Utf8ToShiftJis(utf8).value(); }

// Three questions, the first quoted because it holds a comma.
const char kThreeQuestions[] =
    "\"富士山は、日本一高い山である。\",1\r\n"
    "月は地球の周りを回っている。,1\r\n"
    "水は摂氏50度で沸騰する。,2\r\n";

std::vector<Dump> Screens(const ProgramRun& run) {
  std::vector<Dump> screens;
  for (const Dump& dump : SplitDumps(run.out)) {
    if (dump.name == "screen") screens.push_back(dump);
  }
  return screens;
}

TEST(QuizEndToEnd, FullTestWithAFileChangeRightAndWrongAnswersAndResults) {
  TemporaryDirectory directory;
  directory.Write("QUIZ/THREE.QST", ShiftJis(kThreeQuestions));
  directory.Write("script",
                  "key 3\ntype quiz\\three.qst\nkey Enter\n"  // found without regard to case
                  "key 1\nscreen\n"                           // question 1
                  "key 1\nscreen\n"                           // right, in the pause
                  "wait 3\nkey 1\n"                           // question 2 after the pause: right
                  "wait 3\nkey 1\nscreen\n"                   // question 3: wrong
                  "wait 3\nscreen\ncolors\n"                  // results
                  "key Space\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens = Screens(run);
  ASSERT_EQ(screens.size(), 5u) << run.out;

  const Dump& question = screens[0];
  EXPECT_EQ(question.lines[7], "  Ｑ：   1" + std::string(44, ' ') + "正解：   0  間違い：   0");
  EXPECT_EQ(question.lines[9], "  富士山は、日本一高い山である。");
  EXPECT_EQ(question.lines[12], "  ○か×か!? (○:[1] ×:[2])");
  EXPECT_EQ(question.lines[24],
            "  ファイル：quiz\\three.qst" + std::string(37, ' ') + "[ESC]/[E]：中止");

  EXPECT_EQ(screens[1].lines[14], "  やりました！　正解です!!");
  EXPECT_EQ(screens[2].lines[14], "  残念でした。間違いです。");
  EXPECT_EQ(screens[2].lines[7], "  Ｑ：   3" + std::string(44, ' ') + "正解：   2  間違い：   0");

  const Dump& results = screens[3];
  EXPECT_EQ(results.lines[9], std::string(34, ' ') + "問題数：   3");
  EXPECT_EQ(results.lines[11], std::string(34, ' ') + "正　解：   2");
  EXPECT_EQ(results.lines[13], std::string(34, ' ') + "間違い：   1");
  EXPECT_EQ(results.lines[15], std::string(34, ' ') + "正解率： 67%");
  EXPECT_EQ(results.lines[18],
            std::string(19, ' ') + "まずまずですね。次回はもっと頑張りましょう。");
  EXPECT_EQ(results.lines[21], "  何かキーを押すとメニューに戻ります。");

  // Back at the title, the new file is shown.
  EXPECT_EQ(screens[4].lines[24], "  ファイル：quiz\\three.qst");
}

TEST(QuizEndToEnd, RandomTestStopsWithEscOrEAfterAnAnswer) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", ShiftJis(kThreeQuestions));
  for (const char* stop : {"Esc", "e", "E"}) {
    SCOPED_TRACE(stop);
    directory.Write("script", std::string("key 2\nkey Esc\nkey E\nkey 1\nkey 1\nkey 1\nkey ") +
                                  stop + "\nscreen\nkey x\nkey 4\n");
    ProgramRun run = RunTfquiz({"--script=script", "--clock=08:30:00.00"}, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Dump> screens = Screens(run);
    ASSERT_EQ(screens.size(), 1u) << run.out;
    // Esc and E at the prompt were ignored; the first 1 answered, the second ended the
    // pause, the third answered, and the stop key in its pause ended the test.
    EXPECT_EQ(screens[0].lines[9], std::string(34, ' ') + "問題数：   2");
  }
}

TEST(QuizEndToEnd, RandomTestIsReproducibleFromTheClock) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", ShiftJis(kThreeQuestions));
  directory.Write("script", "key 2\nscreen\nkey 1\nkey 1\nscreen\nkey 1\nkey Esc\nkey x\nkey 4\n");
  ProgramRun first = RunTfquiz({"--script=script", "--clock=23:59:59.99"}, directory.path());
  ProgramRun second = RunTfquiz({"--script=script", "--clock=23:59:59.99"}, directory.path());
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
}

TEST(QuizEndToEnd, EmptyFullTestIsAnUnprintableErrorThenTheMenu) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "");
  directory.Write("script", "key 1\nscreen\nwait 3\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens = Screens(run);
  ASSERT_EQ(screens.size(), 2u) << run.out;
  // The message covers the stop hint up to column 74; its last four columns remain.
  EXPECT_EQ(screens[0].lines[24].substr(screens[0].lines[24].find("Ｕ")),
            "Ｕｎｐｒｉｎｔａｂｌｅ　ｅｒｒｏｒ中止");
  // The results screen failed right after clearing the window in white.
  for (int row = 0; row < 24; ++row) EXPECT_EQ(screens[0].lines[row], "") << row + 1;
  EXPECT_NE(screens[1].lines[22].find("選択"), std::string::npos);
}

TEST(QuizEndToEnd, ChosenTestShrinksTheBannerToNormalHeight) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", ShiftJis(kThreeQuestions));
  directory.Write("script", "snapshot title.png\nports\nkey 1\nports\nsnapshot test.png\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
  ASSERT_EQ(run.status, 3) << run.err;  // the 4 answers the question; the script runs out
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 2u);
  // After the title's 0x14, the closing effect sends 20 down to 1.
  std::vector<std::string> csrform;
  for (size_t i = 0; i + 1 < dumps[1].lines.size(); ++i) {
    if (dumps[1].lines[i] == "out 0xA2 0x4B") csrform.push_back(dumps[1].lines[i + 1]);
  }
  ASSERT_EQ(csrform.size(), 20u);
  EXPECT_EQ(csrform.front(), "out 0xA0 0x14");
  EXPECT_EQ(csrform.back(), "out 0xA0 0x01");
  std::string title = ReadFile(directory.path() / "title.png");
  std::string test = ReadFile(directory.path() / "test.png");
  EXPECT_EQ(title.substr(1, 3), "PNG");
  EXPECT_NE(title, test);
}

}  // namespace
}  // namespace tfquiz::testing
