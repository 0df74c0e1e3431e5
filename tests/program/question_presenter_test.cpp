// One question: the screen, the keys that answer it, the judging, the pause and the
// wait for the tune.

#include "program/question_presenter.h"

#include <gtest/gtest.h>

#include "host/text/text_dump.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

constexpr char kFullWidthOne[] = "\x82\x50";  // １
constexpr char kFullWidthTwo[] = "\x82\x51";  // ２

class AskQuestionTest : public ::testing::Test {
 protected:
  AskQuestionTest() {
    machine.SetTextWindow(1, 24);
    // At T120 an L4 note lasts 0.5 s, which is where the times in
    // NextQuestionWaitsForTheTunesLastNote come from. MB plays in the background, so the program
    // goes on while the notes sound.
    machine.PlayMusic("MBT120L4O3");
    program.bank.texts[1] = "ABC";
    program.bank.answers[1] = 1;
    program.bank.count = 1;
  }
  std::string Row(int row) { return RowUtf8(machine.text, row); }
  void Ask(int16_t n = 1) { AskQuestion(program, n); }

  testing::TestHost host;
  Machine machine{host};
  Program program{machine};
};

TEST_F(AskQuestionTest, ShowsNumberTextAndPromptInTheirColours) {
  std::vector<std::string> rows;
  // The screen is read from inside the hook because AskQuestion has cleared rows 1 to 24 again by
  // the time it returns. Once rows is filled, later calls leave the snapshot alone.
  host.onKeyPressed = [&] {
    if (!rows.empty()) return;
    for (int row : {8, 10, 13}) rows.push_back(Row(row));
    EXPECT_EQ(machine.text.cell(8, 3).color, 6);
    EXPECT_EQ(machine.text.cell(10, 3).color, 7);
    EXPECT_EQ(machine.text.cell(13, 3).color, 6);
    EXPECT_TRUE(machine.text.cursorShown());
    EXPECT_EQ(machine.text.cursorRow(), 13);
    EXPECT_EQ(machine.text.cursorColumn(), 3 + 27);  // the prompt is 27 bytes
  };
  // Question 7 lies beyond bank.count, which is still 1: the number alone picks the text and the
  // answer.
  program.bank.texts[7] = "ABC";
  program.bank.answers[7] = 2;
  host.PressLater("2");
  Ask(7);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "  Ｑ：   7");
  EXPECT_EQ(rows[1], "  ABC");
  EXPECT_EQ(rows[2], "  ○か×か!? (○:[1] ×:[2])");
}

TEST_F(AskQuestionTest, JudgesTheKeyAgainstTheStoredAnswer) {
  struct Case {
    int16_t answer;
    const char* key;
    bool right;
  } cases[] = {{1, "1", true},
               {1, "2", false},
               {2, "2", true},
               {2, "1", false},
               {0, "1", false},
               {0, "2", false},
               {3, "1", false},
               {-1, "2", false},
               // Full-width １ and ２, as an input method in full-width mode sends them.
               {1, kFullWidthOne, true},
               {2, kFullWidthOne, false},
               {2, kFullWidthTwo, true},
               {1, kFullWidthTwo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.answer << " " << c.key);
    program.score = {};
    program.bank.answers[1] = c.answer;
    std::string message;
    int color = -1;
    host.keys.clear();
    host.PressLater(c.key);
    host.PressLater("x");  // ends the pause, after the message is shown
    host.onKeyPressed = [&] {
      // The host takes a key off its queue before it calls the hook, so the queue is empty only at
      // the x. By then the verdict stands on row 15; at the first key it does not yet.
      if (host.keys.empty()) {
        message = Row(15);
        color = machine.text.cell(15, 3).color;
      }
    };
    Ask();
    EXPECT_EQ(program.score.right, c.right ? 1 : 0);
    EXPECT_EQ(program.score.wrong, c.right ? 0 : 1);
    EXPECT_EQ(message, c.right ? "  やりました！　正解です!!" : "  残念でした。間違いです。");
    EXPECT_EQ(color, c.right ? 11 : 12);
    EXPECT_EQ(program.lastKey, "x");
  }
}

TEST_F(AskQuestionTest, OnlyOneAndTwoAnswer) {
  // Esc, E and the rest are ignored while the prompt waits, full-width Ｅ, ３ and あ
  // too; 2 then answers.
  for (const char* key : {"\x1B", "E", "e", "3", "\r", "\x82\x64", "\x82\x52", "\x82\xA0"}) {
    host.PressLater(key);
  }
  host.PressLater("2");
  Ask();
  // The stored answer is 1, so exactly one wrong count shows that the 2 was judged and the keys
  // before it were not. The empty lastKey shows that none of them was left over to end the pause.
  EXPECT_EQ(program.score.wrong, 1);
  EXPECT_EQ(program.lastKey, "");
}

TEST_F(AskQuestionTest, KeysTypedAheadAreThrownAway) {
  // Both keys are in the keyboard buffer before Ask starts. A surviving 1 would count as right,
  // and a surviving Esc could end the pause and show up in lastKey.
  machine.keyboard.Press("1");
  machine.keyboard.Press("\x1B");
  host.PressLater("2");
  Ask();
  EXPECT_EQ(program.score.wrong, 1);
  EXPECT_EQ(program.lastKey, "");
}

TEST_F(AskQuestionTest, PauseLastsThreeSecondsWithoutAKey) {
  host.PressLater("1");
  Ask();
  EXPECT_EQ(program.lastKey, "");
  EXPECT_EQ(host.Now(), 3 * kNsPerSecond);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(AskQuestionTest, NextQuestionWaitsForTheTunesLastNote) {
  // The expected time is the later of the key and the start of the last note: max(0.2, 0.5) = 0.5
  // and max(0.7, 0.5) = 0.7 for a right answer, max(0.2, 0) = 0.2 for a wrong one.
  struct Case {
    int16_t answer;
    double keyAfterSeconds;
    double clearedAtSeconds;
  } cases[] = {
      {1, 0.2, 0.5},  // right: the C begins at 0.5 s
      {1, 0.7, 0.7},
      {2, 0.2, 0.2},  // wrong: its only note has begun at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyAfterSeconds);
    host.keys.clear();
    host.onKeyPressed = nullptr;
    program.bank.answers[1] = c.answer;
    // Let the last case's tune play out first.
    host.SetNow(machine.sound.EndNs() + kNsPerSecond);
    TimeNs start = host.Now();
    host.PressLater("1");
    host.keys.back().notBeforeNs = start;
    host.PressLater("x");
    host.keys.back().notBeforeNs = start + SecondsToNs(c.keyAfterSeconds);
    Ask();
    EXPECT_EQ(program.lastKey, "x");
    EXPECT_EQ(host.Now() - start, SecondsToNs(c.clearedAtSeconds));
  }
}

TEST_F(AskQuestionTest, ScoreLineAtRow8Column55) {
  int16_t right = 12, wrong = -3;
  machine.MoveCursor(8, 3);
  machine.PrintText("Q");
  // The three columns up to Q and 51 blanks put the line at column 55. It is 24 columns wide, with
  // full-width characters taking two, so column 78 below holds its last digit.
  ShowScoreLine(machine, right, wrong);
  EXPECT_EQ(Row(8), "  Q" + std::string(51, ' ') + "正解：  12  間違い：  -3");
  EXPECT_EQ(machine.text.cell(8, 78).color, 6);
}

TEST_F(AskQuestionTest, CountersWrapAt16Bits) {
  // One more right answer takes 32767 to -32768 without raising an error.
  program.score.right = 32767;
  host.PressLater("1");
  host.PressLater("x");
  Ask();
  EXPECT_EQ(program.score.right, -32768);
}

}  // namespace
}  // namespace tfquiz
