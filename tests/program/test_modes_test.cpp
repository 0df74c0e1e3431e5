// The full and the random test: order, stop keys, the random draw.

#include "program/test_modes.h"

#include <gtest/gtest.h>

#include "machine/devices/io_map.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

// Runs the tests on a bank of three questions, "Q1" to "Q3", whose answers are 1, 2 and 1. Keys
// are tied to the cursor row: row 13 is the prompt and row 16 the pause after an answer.
class TestModesTest : public ::testing::Test {
 protected:
  TestModesTest() {
    machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
    machine.SetTextWindow(1, 24);
    machine.PlayMusic("MBT120L4O3");
    for (int i = 1; i <= 3; ++i) {
      program.bank.texts[i] = "Q" + std::to_string(i);
      program.bank.answers[i] = static_cast<int16_t>(i == 2 ? 2 : 1);
    }
    program.bank.count = 3;
    // The question text starts at column 3 of row 10, so column 4 holds the digit of "Q1" to "Q3".
    // This works for one-digit numbers only.
    host.onKeyPressed = [this] {
      // Which question the prompt shows when a key answers it.
      if (machine.text.cursorRow() == 13) asked.push_back(machine.text.cell(10, 4).first - '0');
    };
  }
  // Presses an answer at the prompt, then (optionally) a key during the pause.
  void Answer(const char* key, const char* duringPause = nullptr) {
    // The key waits for its cursor row, so an answer can't be taken by the pause of the question
    // before.
    host.PressWhen(key, [this] { return machine.text.cursorRow() == 13; });
    if (duringPause)
      host.PressWhen(duringPause,
                     [this] { return machine.text.cursorRow() == 16; });  // after the message
  }

  // The order of these members matters: the machine refers to the host, and the devices and the
  // program refer to the machine, so each must be built after what it uses.
  testing::TestHost host;
  Machine machine{host};
  BlankGlyphs glyphs;
  MachineDevices devices{machine, glyphs};
  Program program{machine};
  std::vector<int> asked;
};

TEST_F(TestModesTest, FullTestAsksEveryQuestionOnceInOrder) {
  Answer("1");
  Answer("1");
  Answer("1");
  RunFullTest(program);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  // Pressing 1 three times is right for questions 1 and 3 and wrong for question 2, whose answer
  // is 2.
  EXPECT_EQ(program.score.right, 2);
  EXPECT_EQ(program.score.wrong, 1);
}

TEST_F(TestModesTest, StopKeysEndTheTestAfterTheirQuestion) {
  struct Case {
    const char* duringPause;
    bool stops;
  } cases[] = {{"\x1B", true}, {"E", true}, {"e", true}, {"\x82\x64", false} /* Ｅ */,
               {"1", false},   {"q", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duringPause);
    // The fixture lives through all the cases, so keys, record and score of the case before must
    // be cleared.
    host.keys.clear();
    asked.clear();
    program.score = {};
    Answer("1", c.duringPause);
    // Only a test that goes on needs keys for questions 2 and 3.
    if (!c.stops) {
      Answer("2");
      Answer("1");
    }
    RunFullTest(program);
    EXPECT_EQ(asked.size(), c.stops ? 1u : 3u);
  }
}

TEST_F(TestModesTest, StopKeyBehindAnotherKeyDoesNotStop) {
  // 1 ends the pause and becomes lastKey; the Esc behind it is thrown away.
  host.onKeyPressed = [this] {
    // This hook replaces the fixture's, so it has to record the questions itself.
    if (machine.text.cursorRow() == 13) asked.push_back(machine.text.cell(10, 4).first - '0');
    // Esc is added only in the first question's pause: at its prompt the size is already 1, but
    // the cursor is still on row 13.
    if (asked.size() == 1 && machine.text.cursorRow() == 16) machine.keyboard.Press("\x1B");
  };
  Answer("1", "1");
  Answer("2");
  Answer("1");
  RunFullTest(program);
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(TestModesTest, EmptyBankAsksNothing) {
  program.bank.count = 0;
  RunFullTest(program);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(program.score.right + program.score.wrong, 0);
}

TEST(RandomDraw, GeneratorSequenceFromItsInitialState) {
  RandomGenerator generator;
  const uint32_t expected[] = {0xB49EC3, 0x888E7A, 0x945B55, 0x4A20C4, 0x4D4C77};
  for (uint32_t state : expected) {
    float r = generator.Draw();
    EXPECT_EQ(generator.state(), state);
    // Exact equality is sound here: a state below 2^24 fits a float's significand, and dividing by
    // 2^24 changes only the exponent. The first state, 0xB49EC3, gives about 0.70555.
    EXPECT_EQ(r, static_cast<float>(state) / 16777216.0f);
  }
}

TEST_F(TestModesTest, RandomTestRunsUntilStopped) {
  program.bank.count = 3;
  for (int i = 0; i < 5; ++i) Answer("1");
  // The random test has no last question, so the sixth answer needs a stop key in its pause.
  Answer("1", "E");
  RunRandomTest(program);
  EXPECT_EQ(asked.size(), 6u);
  // Questions may repeat, so only their range is checked, not their order.
  for (int question : asked) EXPECT_TRUE(question >= 1 && question <= 3) << question;
  EXPECT_EQ(program.score.right + program.score.wrong, 6);
}

}  // namespace
}  // namespace tfquiz
