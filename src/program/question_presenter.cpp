/*
 * Takes one question from its number on the screen to a judged answer. AskQuestion prints it,
 * waits for a 1 or 2 and compares that with the bank, then OnCorrectAnswer or OnWrongAnswer prints
 * the verdict, starts a tune and raises its counter in program.score.
 */
#include "program/question_presenter.h"

#include "machine/run_time_error.h"
#include "program/question_layout.h"
#include "program/quiz_texts.h"
#include "program/single_key.h"

namespace tfquiz {

void AskQuestion(Program& program, const int16_t& questionNumber) {
  Machine& machine = program.machine;
  // Copied once, so the range check and both lookups use the same value even if the caller's
  // variable changes meanwhile.
  const int16_t n = questionNumber;
  // The number indexes the bank directly, without subtracting 1, so 0 is refused as well.
  if (n < 1 || n > kMaxQuestions) RaiseError(9);  // subscript out of range

  machine.SetTextColor(6);
  machine.MoveCursor(question_layout::kNumberRow, question_layout::kNumberColumn);
  machine.PrintFormatted(texts::kQuestionNumberFormat, n);
  machine.SetTextColor(7);
  machine.MoveCursor(question_layout::kTextRow, question_layout::kTextColumn);
  machine.PrintLine(program.bank.texts[n]);
  machine.SetTextColor(6);
  machine.MoveCursor(question_layout::kPromptRow, question_layout::kPromptColumn,
                     CursorVisibility::Shown);
  machine.PrintText(texts::kAnswerPrompt);

  // Keys typed ahead (during the last pause, or while this question was printed)
  // must not answer it.
  while (!machine.PollKey().empty()) {
  }
  do {
    // An empty or two-byte key fails both comparisons too, so the loop goes on until exactly "1"
    // or "2" arrives.
    program.lastKey = WaitSingleKey(machine);
  } while (program.lastKey != "1" && program.lastKey != "2");
  const int16_t given = program.lastKey == "1" ? 1 : 2;

  machine.MoveCursor(question_layout::kJudgementRow, question_layout::kJudgementColumn,
                     CursorVisibility::Hidden);
  if (program.bank.answers[n] == given) {
    OnCorrectAnswer(program);
  } else {
    OnWrongAnswer(program);
  }
  machine.Pause(3);
  // Takes one key pressed during the pause, or empty if there was none. It replaces the answer in
  // lastKey, which has been judged by now.
  program.lastKey = machine.PollKey();
  // The next question waits until the tune's last note has begun.
  machine.WaitForPendingNotes();
  machine.ClearScreen(2);
}

// Prints at the cursor, so AskQuestion must have moved it to the judgement row first.
void OnCorrectAnswer(Program& program) {
  Machine& machine = program.machine;
  machine.SetTextColor(11);
  machine.PrintLine(texts::kCorrectMessage);
  machine.SetTextColor(7);
  machine.PlayMusic("O4E4C2");
  // A 16-bit counter, wrapping as the machine's does.
  program.score.right = static_cast<int16_t>(program.score.right + 1);
}

void OnWrongAnswer(Program& program) {
  Machine& machine = program.machine;
  machine.SetTextColor(12);
  machine.PrintLine(texts::kWrongMessage);
  machine.SetTextColor(7);
  machine.PlayMusic("O1C2");
  // The sum is made as int and then cut to 16 bits: 32767 + 1 becomes -32768.
  program.score.wrong = static_cast<int16_t>(program.score.wrong + 1);
}

// Prints the values it is given, so a later change to the counters shows only after another call.
void ShowScoreLine(Machine& machine, const int16_t& right, const int16_t& wrong) {
  machine.SetTextColor(6);
  machine.MoveCursor(question_layout::kNumberRow, question_layout::kScoreColumn);
  machine.PrintFormatted(texts::kScoreLineFormat, right, wrong);
}

}  // namespace tfquiz
