#pragma once
// Asks the terminal at start what it cannot be told by its name: how wide it draws a
// character of ambiguous width, whether and how it shows images, whether it answers
// status requests, the sixel display mode to give back. Terminals that answer nothing
// are waited for only a short time.

#include "frontends/terminal/terminal_answers.h"
#include "frontends/terminal/terminal_session.h"
#include "machine/time_units.h"

namespace tfquiz {

inline constexpr TimeNs kProbeTimeoutNs = 500 * kNsPerMillisecond;

struct ProbeQueries {
  bool ambiguousWidth = true;
  bool graphics = true;
  bool kittyGraphics = true;  // the kitty image query, part of the graphics queries
};

// Whether the kitty image query may be sent. tmux and screen take an application
// program command (ESC _ ... ESC \) as a new title for the pane or window and pass
// nothing of it on, so inside them the query would only retitle the user's pane.
bool MayAskForKittyImages(const char* term, const char* tmux);

// Whether the terminal may show pixels at all, and so be asked about them. The Linux
// console (linux, linux-16color, linux2.6, ...) has none and no strings: it shows a kitty query's
// payload as text, and a DECRQM's "p" too. Every other name may be a pixel terminal or pass pixels
// on (xterm -ti vt340 says "xterm", with 8 colours), and a question it does not know costs nothing
// there.
bool MayShowPixels(const char* term);

// The answers to the questions asked; the rest are not believed (inside tmux a kitty
// "OK" is somebody else's).
TerminalAnswers AnswersAsked(TerminalAnswers answers, ProbeQueries queries);

// For the width, draws U+25CB at the top left of the (alternate, still blank) screen
// and asks where the cursor went; for the graphics, asks for a kitty image's fate (when
// kittyGraphics), the cell size and the sixel display mode; then for a status report
// and the primary device attributes, which every terminal answers last; waits for them
// until timeoutNs has passed. Answers that come later are not taken into account (the
// picture is already laid out by then): the key decoder consumes them, and none is a
// key.
TerminalAnswers ProbeTerminal(TerminalSession& session, ProbeQueries queries,
                              TimeNs timeoutNs = kProbeTimeoutNs);

// Whether the probe character took two columns.
inline bool DrawsAmbiguousWide(const TerminalAnswers& answers) { return answers.cursorColumn == 3; }

}  // namespace tfquiz
