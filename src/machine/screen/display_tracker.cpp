/*
 * Remembers the generations, cells and blink phase of the last picture shown and compares the
 * current screens with them. The queries leave that memory alone; Shown moves it forward, so it
 * belongs after the frame is drawn. Generations give the cheap answer first, and cells are
 * compared only when the text's has moved.
 */
#include "machine/screen/display_tracker.h"

#include <cstring>

namespace tfquiz {

DisplayChanges DisplayTracker::ChangesAt(const TextScreen& text, const GraphicsScreen& graphics,
                                         TimeNs nowNs) const {
  const BlinkPhase phase = VisiblePhase(text, nowNs);
  DisplayChanges changes;
  changes.whole = whole_;
  changes.text = !anyShown_ || text.generation() != textGeneration_;
  changes.graphics = !anyShown_ || graphics.generation() != graphicsGeneration_;
  changes.blinkingText = phase.blinkingTextShown != visiblePhase_.blinkingTextShown;
  changes.cursor = phase.cursorShown != visiblePhase_.cursorShown;
  return changes;
}

std::bitset<kTextRows> DisplayTracker::ChangedTextRows(const TextScreen& text) const {
  std::bitset<kTextRows> rows;
  if (whole_ || !anyShown_) return rows.set();
  // A moved generation need not mean a changed cell: a cursor move raises it too, and then no bit
  // is set.
  if (text.generation() == textGeneration_) return rows;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      if (!(text.cell(row, column) == cells_[row - 1][column - 1])) {
        rows.set(row - 1);
        break;
      }
    }
  }
  return rows;
}

void DisplayTracker::Shown(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
                           bool textBlinks) {
  // Must run before textGeneration_ is updated below. After Forget the copy can still be skipped,
  // since cells_ is kept.
  if (!anyShown_ || text.generation() != textGeneration_) {
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column)
        cells_[row - 1][column - 1] = text.cell(row, column);
    }
  }
  anyShown_ = true;
  whole_ = false;
  textGeneration_ = text.generation();
  graphicsGeneration_ = graphics.generation();
  textBlinks_ = textBlinks;
  // VisiblePhase reads textBlinks_, so that is set first.
  visiblePhase_ = VisiblePhase(text, nowNs);
}

TimeNs DisplayTracker::NextChangeAfter(const TextScreen& text, TimeNs nowNs) const {
  return BlinkPhase::NextVisibleChangeAfter(nowNs, textBlinks_, text.cursorShown());
}

// Rows are compared as bytes.
static_assert(sizeof(Rgb) == 3);

FrameRows ChangedFrameRows(const Frame& before, const Frame& after) {
  auto rowChanged = [&](int y) {
    return std::memcmp(&before.at(0, y), &after.at(0, y), kFrameWidth * sizeof(Rgb)) != 0;
  };
  // If only rows 10 and 12 differ, first is 10 and end 13; for equal frames first reaches 400 and
  // the second loop never runs.
  FrameRows rows;
  while (rows.first < kFrameHeight && !rowChanged(rows.first)) ++rows.first;
  while (rows.end > rows.first && !rowChanged(rows.end - 1)) --rows.end;
  return rows;
}

}  // namespace tfquiz
