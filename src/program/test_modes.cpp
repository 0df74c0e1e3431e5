/*
 * Runs the two kinds of test over the loaded question bank. Each draws its banner once, then
 * repeats one step: ask a question, show the score, stop if program.lastKey holds a stop key. The
 * full test counts up to the last question; the random test draws numbers until it is stopped.
 */
#include "program/test_modes.h"

#include <cmath>

#include "machine/key_codes.h"
#include "program/banner_renderer.h"
#include "program/question_presenter.h"
#include "program/quiz_texts.h"

namespace tfquiz {

bool IsStopKey(const std::string& key) {
  return key == std::string(1, machine_key::kEscape) || key == "E" || key == "e";
}

// With r = 0.5 and count = 40 the product is 20, so question 21 is taken; r = 0 gives question 1.
int16_t RandomQuestionNumber(float r, int16_t count) {
  float product = r * static_cast<float>(count);
  return static_cast<int16_t>(std::floor(product) + 1.0f);
}

void RunFullTest(Program& program) {
  DrawBanner(program.machine, 239, 28, texts::kFullTestBanner, 2, 1, 7, 2);
  const int16_t last = program.bank.count;
  for (int16_t questionNumber = 1; questionNumber <= last; ++questionNumber) {
    AskQuestion(program, questionNumber);
    // Comes before the stop check, so the last answer still shows in the score.
    ShowScoreLine(program.machine, program.score.right, program.score.wrong);
    if (IsStopKey(program.lastKey)) break;
  }
}

void RunRandomTest(Program& program) {
  DrawBanner(program.machine, 207, 28, texts::kRandomTestBanner, 2, 1, 7, 2);
  for (;;) {
    const int16_t questionNumber = RandomQuestionNumber(program.random.Draw(), program.bank.count);
    AskQuestion(program, questionNumber);
    ShowScoreLine(program.machine, program.score.right, program.score.wrong);
    if (IsStopKey(program.lastKey)) return;
  }
}

}  // namespace tfquiz
