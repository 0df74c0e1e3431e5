// Keys typed ahead, in the headless harness with `keys`: several keys in the keyboard
// buffer at one moment. A key that ends a pause is the only one looked at for a stop;
// keys waiting when a question or the menu begins to wait are thrown away; keys
// already waiting when a pause begins do not end it; keys after a refused key on the
// menu are read in turn. The screens and their times follow from those rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/text/host_text.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

const char kCreditLine[] = "                      Ｑ．Ｚ．Ｘ．　Ｗｏｒｋｓｈｏｐ  2000";
const char kMenuLine[] =
    "  選択　([1]：総合テスト [2]：ランダムテスト [3]：ファイル変更 [4]：終了) ：";
const char kPrompt[] = "  ○か×か!? (○:[1] ×:[2])";
const char kRight[] = "  やりました！　正解です!!";
const char kWrong[] = "  残念でした。間違いです。";

// Answers 1, 2, 1.
const char kThreeQuestions[] =
    "月は地球の周りを回っている。,1\r\n"
    "海の水は甘い。,2\r\n"
    "富士山は日本一高い山である。,1\r\n";

// Row 8 at question n with the score.
std::string QuestionRow(int n, int right, int wrong) {
  auto four = [](int value) {
    std::string digits = std::to_string(value);
    return std::string(4 - digits.size(), ' ') + digits;
  };
  return "  Ｑ：" + four(n) + std::string(44, ' ') + "正解：" + four(right) + "  間違い：" +
         four(wrong);
}
std::string AnsweredRow(int count) {
  return std::string(34, ' ') + "問題数：   " + std::to_string(count);
}

// The screens of a run of the script over the three questions; it must quit.
std::vector<Dump> Screens(const std::string& script) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", Utf8ToShiftJis(kThreeQuestions).value());
  directory.Write("script", script);
  ProgramRun run = RunTfquiz({"--script=script", "--mute"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Dump> screens;
  for (const Dump& dump : SplitDumps(run.out)) {
    if (dump.name == "screen") screens.push_back(dump);
  }
  return screens;
}

// The time between two dumps, to the harness's millisecond.
void ExpectSecondsBetween(const Dump& from, const Dump& to, double seconds) {
  EXPECT_NEAR(to.time - from.time, seconds, 0.0015) << from.time << " to " << to.time;
}

// The pause after an answer ends at the first key pressed in it, which is the one
// looked at for Esc or E; the others wait and are thrown away by the next question.
TEST(TypedAheadEndToEnd, OneThenEscInThePauseGoesOnToTheNextQuestion) {
  std::vector<Dump> screens = Screens(
      "key 1\nkey 1\nscreen\n"
      "wait 1\nkeys 1 Esc\nscreen\n"
      "key 2\nkey Esc\nkey Space\nkey 4\n");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].lines[14], kRight);
  // One second into the pause the tune's second note has begun: nothing holds back
  // question 2, which waits for its answer, the Esc gone.
  ExpectSecondsBetween(screens[0], screens[1], 1.0);
  EXPECT_EQ(screens[1].lines[7], QuestionRow(2, 1, 0));
  EXPECT_EQ(screens[1].lines[12], kPrompt);
  EXPECT_EQ(screens[1].lines[14], "");
}

TEST(TypedAheadEndToEnd, EscInThePauseEndsTheTestAtOnce) {
  std::vector<Dump> screens = Screens(
      "key 1\nkey 1\nscreen\n"
      "wait 1\nkeys Esc\nscreen\n"
      "key Space\nkey 4\n");
  ASSERT_EQ(screens.size(), 2u);
  ExpectSecondsBetween(screens[0], screens[1], 1.0);
  EXPECT_EQ(screens[1].lines[9], AnsweredRow(1));
}

// Typed with the answer, Esc is waiting before the pause begins: the pause runs its
// three seconds, and then Esc, the first key waiting, ends the test.
TEST(TypedAheadEndToEnd, EscTypedWithTheAnswerEndsTheTestAfterTheWholePause) {
  std::vector<Dump> screens = Screens(
      "key 1\nkeys 1 Esc\nscreen\n"
      "wait 2.9\nscreen\nwait 0.2\nscreen\n"
      "key Space\nkey 4\n");
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0].lines[14], kRight);
  ExpectSecondsBetween(screens[0], screens[1], 2.9);
  EXPECT_EQ(screens[1].lines[14], kRight);
  ExpectSecondsBetween(screens[0], screens[2], 3.1);
  EXPECT_EQ(screens[2].lines[9], AnsweredRow(1));
}

TEST(TypedAheadEndToEnd, KeysWaitingWhenTheNextQuestionStartsAreThrownAway) {
  struct Case {
    const char* keys;           // pressed together at the start of the pause
    double secondsToQuestion2;  // the right answer's tune holds it back until its C
  } cases[] = {
      {"2 1 1", 0.5},
      {"Space 2 2 2", 0.5},
      {"1 E Esc 1", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Answered once the closing sweep of the menu has played, so that the tune starts
    // at once.
    std::vector<Dump> screens =
        Screens(std::string("key 1\nwait 1\nkey 1\nscreen\nkeys ") + c.keys +
                "\nscreen\nkey 1\nscreen\nkey Esc\nkey Space\nkey 4\n");
    ASSERT_EQ(screens.size(), 3u);
    ExpectSecondsBetween(screens[0], screens[1], c.secondsToQuestion2);
    EXPECT_EQ(screens[1].lines[7], QuestionRow(2, 1, 0));
    EXPECT_EQ(screens[1].lines[14], "");
    // Only the key pressed after it has begun to wait answers it.
    EXPECT_EQ(screens[2].lines[14], kWrong);
  }
}

TEST(TypedAheadEndToEnd, KeysTypedWithTheMenuChoiceDoNotAnswerTheFirstQuestion) {
  std::vector<Dump> screens =
      Screens("keys 1 1 2\nscreen\nkey 2\nscreen\nkey Esc\nkey Space\nkey 4\n");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].lines[7], QuestionRow(1, 0, 0));
  EXPECT_EQ(screens[0].lines[12], kPrompt);
  EXPECT_EQ(screens[0].lines[14], "");
  EXPECT_EQ(screens[1].lines[14], kWrong);
}

// After a refused key the menu goes on reading without throwing keys away.
TEST(TypedAheadEndToEnd, KeysAfterARefusedOneOnTheMenuAreReadInTurn) {
  std::vector<Dump> screens = Screens("keys 5 $ 3 N\ntype .QST\nkey Enter\nscreen\nkey 4\n");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].lines[24], "  ファイル：N.QST");
  EXPECT_EQ(screens[0].lines[22], kMenuLine);
}

TEST(TypedAheadEndToEnd, TheMenuThrowsAwayKeysLeftFromTheResults) {
  // The key that ends the wait after the results and the ones behind it.
  std::vector<Dump> screens = Screens(
      "key 1\nkey 1\nkey Esc\nscreen\n"
      "keys Space 1 2\nscreen\nkey 4\n");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].lines[9], AnsweredRow(1));
  ExpectSecondsBetween(screens[0], screens[1], 0.0);
  EXPECT_EQ(screens[1].lines[0], kCreditLine);
  EXPECT_EQ(screens[1].lines[22], kMenuLine);
}

// A key already waiting when the wait after the results begins does not end it: the
// 60 seconds run out, and the menu throws the key away.
TEST(TypedAheadEndToEnd, AKeyWaitingBeforeTheWaitAfterTheResultsDoesNotEndIt) {
  std::vector<Dump> screens = Screens(
      "key 1\nkey 1\nkeys Esc 1\nscreen\n"
      "wait 59.9\nscreen\nwait 0.2\nscreen\nkey 4\n");
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0].lines[9], AnsweredRow(1));
  EXPECT_EQ(screens[1].lines[9], AnsweredRow(1));
  ExpectSecondsBetween(screens[0], screens[1], 59.9);
  EXPECT_EQ(screens[2].lines[0], kCreditLine);
  EXPECT_EQ(screens[2].lines[22], kMenuLine);
}

}  // namespace
}  // namespace tfquiz::testing
