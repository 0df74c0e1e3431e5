/*
 * Turns the counts of right and wrong answers into a percentage and draws the closing screen from
 * it. The rounded percentage is both printed and used to pick the comment, so the two agree. An
 * error raised by the calculation passes through to the caller.
 */
#include "program/results_screen.h"

#include <cmath>

#include "machine/run_time_error.h"
#include "program/results_texts.h"

namespace tfquiz {

int16_t PercentageRight(int16_t right, int16_t wrong) {
  const auto total = static_cast<int16_t>(right + wrong);
  if (total == 0) RaiseError(error::kDivisionByZero);
  // Single precision throughout: 59 of 200 gives 29 here, not 30.
  const float quotient = static_cast<float>(right) / static_cast<float>(total);
  const float percent = quotient * 100.0f;
  // The machine's conversion to an integer rounds a half to the even neighbour.
  float rounded = std::nearbyint(percent);
  // Reachable only with a negative count: 400 right and -399 wrong total 1 and give 40000, which
  // the cast below could not hold.
  if (rounded < -32768.0f || rounded > 32767.0f) RaiseError(error::kOverflow);
  return static_cast<int16_t>(rounded);
}

// Takes the rounded value: 199 of 200 is 99.5, rounds to 100 and gets the last comment.
std::string_view CommentFor(int16_t percentage) {
  if (percentage >= 0 && percentage <= 24) return texts::kComment0To24;
  if (percentage >= 25 && percentage <= 49) return texts::kComment25To49;
  if (percentage >= 50 && percentage <= 69) return texts::kComment50To69;
  if (percentage >= 70 && percentage <= 84) return texts::kComment70To84;
  if (percentage >= 85 && percentage <= 99) return texts::kComment85To99;
  if (percentage == 100) return texts::kComment100;
  return {};
}

void ShowResults(Machine& machine, const int16_t& right, const int16_t& wrong) {
  machine.SetTextColor(7);
  machine.ClearScreen(2);
  const auto total = static_cast<int16_t>(right + wrong);
  // Runs after the screen is cleared, so a total of 0 raises its error with no counts printed.
  const int16_t percentage = PercentageRight(right, wrong);
  machine.MoveCursor(10, 35);
  machine.PrintFormatted(texts::kTotalFormat, total);
  machine.MoveCursor(12, 35);
  machine.PrintFormatted(texts::kRightFormat, right);
  machine.MoveCursor(14, 35);
  machine.PrintFormatted(texts::kWrongFormat, wrong);
  machine.MoveCursor(16, 35);
  machine.PrintFormatted(texts::kPercentageFormat, percentage);
  machine.MoveCursor(19, 19);
  if (std::string_view comment = CommentFor(percentage); !comment.empty())
    machine.PrintLine(comment);
  machine.PlayMusic("O4L16GFEDC2");
}

}  // namespace tfquiz
