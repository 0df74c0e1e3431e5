#include <new>

#include "machine/run_time_error.h"
#include "program/error_trap.h"
#include "program/question_presenter.h"
#include "program/questions/question_loader.h"
#include "program/results_screen.h"
#include "program/shell_texts.h"
#include "program/start_up.h"
#include "program/test_modes.h"
#include "program/title_menu.h"

namespace tfquiz {

void RunPass(Program& program) {
  Machine& machine = program.machine;
  ShowTitleMenu(program, texts::kTitle, program.menuChoice);
  if (program.menuChoice == 4) QuitProgram(program);
  // Read afresh every pass, so an edited file or a new path takes effect at once.
  LoadQuestions(machine.files(), program.questionFilePath, program.bank, program.bank.count);
  machine.SetTextColor(2);
  machine.MoveCursor(25, 64);
  machine.PrintText(texts::kStopHint);
  program.score.right = 0;
  program.score.wrong = 0;
  ShowScoreLine(machine, program.score.right, program.score.wrong);
  if (program.menuChoice == 1) {
    RunFullTest(program);
  } else {
    RunRandomTest(program);
  }
  ShowResults(machine, program.score.right, program.score.wrong);
  machine.MoveCursor(22, 3);
  machine.PrintLine(texts::kBackToMenuPrompt);
  machine.Pause(60);
}

void MainLoop(Program& program) {
  for (;;) {
    try {
      RunPass(program);
    } catch (const RunTimeError& raised) {
      // The trap runs outside the try: an error inside it is not trapped again.
      ErrorTrap(program, raised.number());
    } catch (const std::bad_alloc&) {
      ErrorTrap(program, error::kOutOfMemory);
    }
  }
}

}  // namespace tfquiz
