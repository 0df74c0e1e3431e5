// The results screen: the single-precision percentage, the four lines, the comments.

#include "program/results_screen.h"

#include <gtest/gtest.h>

#include "host/text/host_text.h"
#include "host/text/text_dump.h"
#include "machine/run_time_error.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

// Text that can't be converted becomes "?", so the comparison fails with a readable mismatch.
std::string Utf8(std::string_view shiftJis) { return ShiftJisToUtf8(shiftJis).value_or("?"); }

struct PercentageCase {
  int16_t right, wrong, percentage;
  const char* comment;  // UTF-8, "" for none
};

// Many rows are exact halves, where ties go to the even number: 1 of 8 is 12.5 and gives 12, while
// 7 of 8 is 87.5 and gives 88. In 59 of 200 the exact 29.5 would round to 30, but the
// single-precision value falls just below it and gives 29.
const PercentageCase kPercentages[] = {
    {1, 7, 12, "　何　や　っ　て　ん　だ　！　　　バ　カ　!!　"},
    {5, 3, 62, " まずまずですね。次回はもっと頑張りましょう。 "},
    {7, 1, 88, "た　い　へ　ん　よ　く　で　き　ま　し　た　。"},
    {199, 1, 100, "    ヤ ッ タ ！　 パ ー フ ェ ク ト だ !!     "},
    {169, 31, 84, "なかなかの出来ですね。もっと上を狙いましょう。"},
    {139, 61, 70, "なかなかの出来ですね。もっと上を狙いましょう。"},
    {49, 151, 24, "　何　や　っ　て　ん　だ　！　　　バ　カ　!!　"},
    {59, 141, 29, "  今　度　は　頑　張　り　ま　し　ょ　う　。  "},
    {23, 17, 58, " まずまずですね。次回はもっと頑張りましょう。 "},
    {0, 3, 0, "　何　や　っ　て　ん　だ　！　　　バ　カ　!!　"},
    {3, 0, 100, "    ヤ ッ タ ！　 パ ー フ ェ ク ト だ !!     "},
    {1, 3, 25, "  今　度　は　頑　張　り　ま　し　ょ　う　。  "},
    {1, 1, 50, " まずまずですね。次回はもっと頑張りましょう。 "},
    // The band edges not met above; 17 of 20 gives 85 even in single precision.
    {49, 51, 49, "  今　度　は　頑　張　り　ま　し　ょ　う　。  "},
    {69, 31, 69, " まずまずですね。次回はもっと頑張りましょう。 "},
    {17, 3, 85, "た　い　へ　ん　よ　く　で　き　ま　し　た　。"},
    {99, 1, 99, "た　い　へ　ん　よ　く　で　き　ま　し　た　。"},
    // Wrapped counters give percentages outside 0 to 100, which get no comment.
    {32767, 1, -100, ""},
};

TEST(Percentage, SinglePrecisionRoundedHalfToEvenWithItsComment) {
  for (const PercentageCase& c : kPercentages) {
    SCOPED_TRACE(::testing::Message() << c.right << " right, " << c.wrong << " wrong");
    // In the wrapped row the total 32767 + 1 becomes -32768 in 16 bits, so the quotient is about
    // -0.99997 and the percentage -100.
    int16_t percentage = PercentageRight(c.right, c.wrong);
    EXPECT_EQ(percentage, c.percentage);
    std::string_view comment = CommentFor(percentage);
    EXPECT_EQ(comment.empty() ? "" : Utf8(comment), c.comment);
    if (!comment.empty()) {
      // 46 bytes of Shift-JIS fill 46 columns, so every comment can start at the same column.
      EXPECT_EQ(comment.size(), 46u);
    }
  }
}

TEST(Percentage, EmptyTestIsDivisionByZero) {
  try {
    PercentageRight(0, 0);
    // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
    FAIL() << "no error";
  } catch (const RunTimeError& raised) {
    EXPECT_EQ(raised.number(), 11);
  }
}

class ResultsScreenTest : public ::testing::Test {
 protected:
  // The window ends at row 24, which keeps row 25 out of reach of the clearing.
  ResultsScreenTest() { machine.SetTextWindow(1, 24); }
  std::string Row(int row) { return RowUtf8(machine.text, row); }
  testing::TestHost host;
  Machine machine{host};
};

TEST_F(ResultsScreenTest, FourLinesAtColumn35AndTheComment) {
  // Background music lets the tune be queued while the program goes on; the clock check at the end
  // relies on it.
  machine.PlayMusic("MB");
  machine.MoveCursor(25, 3);
  machine.PrintText("kept");
  int16_t right = 1, wrong = 7;
  ShowResults(machine, right, wrong);
  EXPECT_EQ(Row(10), std::string(34, ' ') + "問題数：   8");
  EXPECT_EQ(Row(12), std::string(34, ' ') + "正　解：   1");
  EXPECT_EQ(Row(14), std::string(34, ' ') + "間違い：   7");
  EXPECT_EQ(Row(16), std::string(34, ' ') + "正解率： 12%");
  EXPECT_EQ(Row(19), std::string(18, ' ') + "　何　や　っ　て　ん　だ　！　　　バ　カ　!!　");
  // Row 25 lies below the text window, so its text must survive the clearing.
  EXPECT_EQ(Row(25), "  kept");
  EXPECT_EQ(machine.text.cursorRow(), 20);
  EXPECT_EQ(machine.text.cursorColumn(), 1);
  EXPECT_EQ(machine.text.color(), 7);
  // G F E D as sixteenths, C as a half note, queued without waiting.
  EXPECT_EQ(machine.PendingNotes(), 4);
  EXPECT_EQ(host.Now(), 0);
}

TEST_F(ResultsScreenTest, CountsTooWideForTheirFieldGrowToTheRight) {
  machine.PlayMusic("MB");
  int16_t right = 10000, wrong = 0;
  ShowResults(machine, right, wrong);
  // The count field is four wide. A five-digit number is printed whole with "%" in front as the
  // overflow mark, unlike the "%" of row 16, which is the percent sign.
  EXPECT_EQ(Row(10), std::string(34, ' ') + "問題数：%10000");
  EXPECT_EQ(Row(16), std::string(34, ' ') + "正解率：100%");
}

TEST_F(ResultsScreenTest, EmptyTestFailsAfterClearingAndQueuesNoTune) {
  machine.PlayMusic("MB");
  machine.MoveCursor(5, 5);
  machine.PrintText("old");
  int16_t right = 0, wrong = 0;
  EXPECT_THROW(ShowResults(machine, right, wrong), RunTimeError);
  // The old text is gone although the call threw, so the clearing comes before the division; the
  // silent sound queue shows that the tune comes after it.
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(machine.sound.EndNs(), 0);
}

}  // namespace
}  // namespace tfquiz
