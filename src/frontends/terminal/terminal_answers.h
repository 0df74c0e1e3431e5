#pragma once
// What a terminal answers to the queries sent at start: where the cursor stands after
// a probe character, its primary device attributes, whether it shows images, the size
// of its cells in pixels, whether it answers status requests, its sixel display mode.
// Pure, so that every answer, and keys typed in between, can be tested without a
// terminal.

#include <optional>
#include <string>
#include <string_view>

namespace tfquiz {

struct TerminalAnswers {
  // The cursor's column (1-based) from the first cursor position report.
  std::optional<int> cursorColumn;
  // The primary device attributes came; a terminal answers in order, so nothing more
  // is to come after them.
  bool primaryAttributes = false;
  // The attributes include 4: the terminal draws sixel images.
  bool sixel = false;
  // The terminal answered the kitty graphics query with OK.
  bool kittyGraphics = false;
  // The size of a character cell in pixels (CSI 16 t), when the terminal told it.
  int cellWidthPx = 0;
  int cellHeightPx = 0;
  // The terminal answered the status request (CSI 0 n), asked before the attributes:
  // frames can wait for its answers.
  bool statusReport = false;
  // Sixel display mode (DECSDM) as the terminal reported it (DECRQM): set or reset;
  // nothing when it did not say.
  std::optional<bool> sixelDisplayModeSet;
  // Bytes that are no answer: keys typed while the answers were awaited.
  std::string typed;
};

// Reads the answers out of everything the terminal sent so far. A sequence cut off at
// the end is left out of typed while more may come (complete false), and counts as
// typed once nothing more will (complete true).
TerminalAnswers ScanTerminalAnswers(std::string_view received, bool complete);

}  // namespace tfquiz
