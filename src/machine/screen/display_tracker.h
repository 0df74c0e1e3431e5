#pragma once
// What one consumer of the display (a window, a page, a terminal picture) last showed
// of it, and what has changed since: each keeps its own tracker and asks it whether a
// frame is due, which text rows changed, and when the picture next changes by itself.

#include <array>
#include <bitset>
#include <cstdint>

#include "machine/screen/display_composer.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"
#include "machine/time_units.h"

namespace tfquiz {

// What differs between the picture last shown and the screens now.
struct DisplayChanges {
  bool whole = false;         // nothing shown yet, or what was shown is forgotten
  bool text = false;          // the text screen changed
  bool graphics = false;      // the graphics changed
  bool blinkingText = false;  // the blinking text turned to its other half
  bool cursor = false;        // the shown cursor turned to its other half
  bool any() const { return whole || text || graphics || blinkingText || cursor; }
};

class DisplayTracker {
 public:
  // The changes at nowNs; a turn of the blink that nothing shown follows is none.
  DisplayChanges ChangesAt(const TextScreen& text, const GraphicsScreen& graphics,
                           TimeNs nowNs) const;
  // The rows whose cells differ from those last shown (bit 0: row 1); all of them
  // before the first frame and after Forget.
  std::bitset<kTextRows> ChangedTextRows(const TextScreen& text) const;
  // The screens as they stand at nowNs are shown. textBlinks: whether that picture
  // looks different in the other half of the text's blink; by default, whether any
  // cell blinks.
  void Shown(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs) {
    Shown(text, graphics, nowNs, text.anyCellBlinks());
  }
  void Shown(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs, bool textBlinks);
  // What was shown is lost: the next frame is whole. The generations are kept, so
  // that work done for them need not be done again.
  void Forget() { whole_ = true; }
  // When the picture next changes by itself after nowNs: the blink of the text as last
  // shown (a changed text is due a frame anyway) or of the cursor; kNoDeadline when
  // nothing shown blinks.
  TimeNs NextChangeAfter(const TextScreen& text, TimeNs nowNs) const;

 private:
  BlinkPhase VisiblePhase(const TextScreen& text, TimeNs nowNs) const {
    return BlinkPhase::VisibleAt(nowNs, textBlinks_, text.cursorShown());
  }

  bool anyShown_ = false;
  bool whole_ = true;
  uint64_t textGeneration_ = 0;
  uint64_t graphicsGeneration_ = 0;
  bool textBlinks_ = false;
  BlinkPhase visiblePhase_;
  std::array<std::array<TextCell, kTextColumns>, kTextRows> cells_{};
};

// The pixel rows [first, end) in which two frames differ; both kFrameHeight when
// none does.
struct FrameRows {
  int first = 0;
  int end = kFrameHeight;
};
FrameRows ChangedFrameRows(const Frame& before, const Frame& after);

}  // namespace tfquiz
