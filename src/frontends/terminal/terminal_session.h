#pragma once
// Holds the terminal for the time of a run: raw input, the alternate screen, the
// signals that end or suspend the program, and the way back. The restore is armed
// before anything changes, and runs on every way out: the destructor, a fatal
// signal, a stop (the terminal is handed back and taken again on continue).

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/signals/termination_deadline.h"

namespace tfquiz {

struct TerminalSize {
  int columns = 80;
  int rows = 25;
  // The text area in pixels, where the terminal tells it; else 0.
  int widthPx = 0;
  int heightPx = 0;
};

// Standard input or output is not a terminal, or its modes cannot be read; nothing
// was changed.
struct TerminalUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TerminalSession {
 public:
  // Standard input and output must be terminals (the caller checks); throws
  // TerminalUnavailable, changing nothing, when their modes cannot be read, since the
  // modes read at start are the ones given back at the end. Messages written
  // to a terminal standard error while the session runs are kept and shown after it,
  // on the restored screen.
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Readable when a signal arrived; TakeSignals empties it.
  int signalFd() const;
  // The signals (SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT) caught since the last call,
  // in the order they came.
  std::vector<int> TakeSignals();

  // Stops the program as the terminal's suspend key does: the terminal is given back,
  // and taken again once the program is continued, or at once when no shell could
  // continue it. Either way the terminal shows nothing of the picture afterwards.
  void Suspend();

  // The picture sets sixel display mode (DECSDM); every way out gives it back as found
  // (FoundSixelDisplayMode), or reset, as a terminal starts, when not known.
  void UsesSixelDisplayMode();
  void FoundSixelDisplayMode(bool set);

  // Writes all of bytes with as few write() calls as the terminal allows.
  void Write(std::string_view bytes);
  TerminalSize Size() const;

 private:
  // Gives the terminal, standard error and the signals back as they were.
  void Undo();

  std::unique_ptr<TerminationDeadline> deadline_;
};

// The exit status for a signal that ends the program: 128 + its number, as a shell
// reports it (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP); 0 for others.
int ExitStatusForSignal(int signal);

}  // namespace tfquiz
