#pragma once
// Asks the terminal at start what it cannot be told by its name: how wide it draws a
// character of ambiguous width. Terminals that answer nothing are waited for only a
// short time.

#include "frontends/terminal/terminal_answers.h"
#include "frontends/terminal/terminal_session.h"
#include "machine/time_units.h"

namespace tfquiz {

inline constexpr TimeNs kProbeTimeoutNs = 500 * kNsPerMillisecond;

// Draws U+25CB at the top left of the (alternate, still blank) screen, asks where the
// cursor went, then for the primary device attributes, which every terminal answers
// last; waits for them until timeoutNs has passed.
TerminalAnswers ProbeTerminal(TerminalSession& session, TimeNs timeoutNs = kProbeTimeoutNs);

// Whether the probe character took two columns.
inline bool DrawsAmbiguousWide(const TerminalAnswers& answers) { return answers.cursorColumn == 3; }

}  // namespace tfquiz
