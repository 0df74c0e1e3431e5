/*
 * Turns an error number into a message on the text screen, and holds the program's way out.
 * ErrorTrap returns after the pause so that MainLoop can run another pass, while QuitProgram
 * throws and never comes back to its caller.
 */
#include "program/error_trap.h"

#include "machine/exit_status.h"
#include "machine/run_time_error.h"
#include "program/shell_texts.h"

namespace tfquiz {

std::string_view ErrorMessageFor(int16_t errorNumber) {
  switch (errorNumber) {
    case error::kFileNotFound:
      return texts::kFileNotFoundMessage;
    case error::kBadFileMode:
    case error::kBadFileName:
      return texts::kBadFileNameMessage;
    case error::kDeviceUnavailable:
      return texts::kDriveUnavailableMessage;
    case error::kDiskNotReady:
      return texts::kNoDiskMessage;
    case error::kPathFileAccessError:
    case error::kPathNotFound:
      return texts::kBadPathMessage;
    default:
      // Any number without a case ends here, such as the kOutOfMemory that MainLoop passes after a
      // bad_alloc.
      return texts::kUnprintableErrorMessage;
  }
}

void ShowErrorMessage(Machine& machine, int16_t errorNumber) {
  machine.MoveCursor(25, 41);
  // On row 25 below the window the line end scrolls the rows above, not the message.
  machine.PrintLine(ErrorMessageFor(errorNumber));
  machine.Beep();
  machine.Pause(3);
}

void ErrorTrap(Program& program, int16_t errorNumber) {
  // Set first, because ShowErrorMessage chooses no color of its own.
  program.machine.SetTextColor(4);
  ShowErrorMessage(program.machine, errorNumber);
}

void QuitProgram(Program& program) {
  program.machine.SetScreenMode(0, 0, std::nullopt, std::nullopt);
  program.machine.ClearScreen(0);
  throw ProgramExit{exit_status::kQuit};
}

}  // namespace tfquiz
