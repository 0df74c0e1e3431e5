#pragma once
// What the window lays over the machine's picture, drawn on a copy of it: an input
// method's unfinished text at the cursor, a short notice of the window's own.

#include <cstdint>
#include <optional>
#include <string>

#include "machine/font/glyph_source.h"
#include "machine/screen/display_composer.h"
#include "machine/time_units.h"

namespace tfquiz {

class WindowOverlays {
 public:
  explicit WindowOverlays(const GlyphSource& glyphs) : glyphs_(glyphs) {}

  // Counts the changes of what is laid over the picture.
  uint64_t generation() const { return generation_; }
  // UTF-8, as the input method sends it; "" when nothing is being composed.
  const std::string& composition() const { return composition_; }
  const std::string& notice() const { return notice_; }

  void Composing(const char* utf8);
  // Shows a line over the picture for a moment.
  void ShowNotice(const std::string& text);
  // Takes the notice away once its moment has passed.
  void EndNoticeWhenDue();
  // How long the notice on show has left, on the monotonic clock; nothing when none is.
  std::optional<TimeNs> UntilNoticeEndsNs() const;

  // frame itself when nothing is laid over it, else a copy with the overlays; the
  // composition stands at the cursor's cell (row and column from 1).
  const Frame& Over(const Frame& frame, int cursorRow, int cursorColumn);

 private:
  const GlyphSource& glyphs_;
  std::string composition_;
  std::string notice_;
  TimeNs noticeEndsMonotonicNs_ = 0;
  uint64_t generation_ = 0;
  Frame overlaid_;
};

}  // namespace tfquiz
