#include "frontends/web/web_host.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <utility>

#include "frontends/web/browser_keys.h"
#include "frontends/web/page_bridge.h"
#include "frontends/web/program_wait.h"
#include "host/text/text_dump.h"
#include "host/text/typed_keys.h"
#include "machine/machine.h"

namespace tfquiz {

WebHost::WebHost(const GlyphSource& glyphs)
    : glyphs_(glyphs), rgba_(size_t{kFrameWidth} * kFrameHeight * 4, 0xFF) {}

void WebHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) {
  bool keyPressed = TakeInput(machine);
  for (;;) {
    ShowDisplay(machine);
    TimeNs nowNs = Now();
    if (keyPressed || nowNs >= deadlineNs) break;
    TimeNs wakeNs = deadlineNs;
    // Turns of a phase that nothing on screen follows do not wake the program.
    wakeNs = std::min(wakeNs, shown_.NextChangeAfter(machine.text, nowNs));
    ReportWait(machine, nowNs, deadlineNs, reason);
    page::WaitingForKey(reason == WaitReason::Key, NsToSeconds(nowNs));
    // Whole milliseconds, rounded up: the browser's timers round down, and waking early
    // would only mean sleeping again.
    page::WaitForInput(
        wakeNs == kNoDeadline
            ? -1.0
            : static_cast<double>((wakeNs - nowNs + kNsPerMillisecond - 1) / kNsPerMillisecond));
    keyPressed = TakeInput(machine);
  }
  page::WaitingForKey(false, NsToSeconds(Now()));
}

void WebHost::LineInput(bool reading) {
  lineInput_ = reading;
  page::LineInput(reading);
}

void WebHost::ReportWait(Machine& machine, TimeNs nowNs, TimeNs deadlineNs, WaitReason reason) {
  // A pause sleeps several times towards one deadline; its length is what it had left
  // at its first sleep.
  if (deadlineNs != waitDeadlineNs_) {
    waitDeadlineNs_ = deadlineNs;
    waitLimitNs_ = deadlineNs - nowNs;
  }
  std::optional<TimeNs> limitNs;
  if (deadlineNs != kNoDeadline) limitNs = waitLimitNs_;
  const char* wait =
      ProgramWaitName(ProgramWaitOf({lineInput_, reason, limitNs, machine.text.cursorRow()}));
  if (wait == reportedWait_) return;
  reportedWait_ = wait;
  page::ProgramWaits(wait);
}

bool WebHost::TakeInput(Machine& machine) {
  bool keyPressed = false;
  while (std::optional<page::Input> input = page::TakeInput()) {
    const PageInputKind kind =
        input->kind == page::Input::Kind::NamedKey ? PageInputKind::NamedKey : PageInputKind::Text;
    for (const std::string& key : PageInputKeys(kind, input->value)) {
      machine.keyboard.Press(key);
      keyPressed = true;
    }
  }
  return keyPressed;
}

void WebHost::ShowDisplay(Machine& machine) {
  TimeNs nowNs = Now();
  BlinkPhase phase = BlinkPhase::At(nowNs);
  if (!shown_.ChangesAt(machine.text, machine.graphics, nowNs).any()) return;
  ComposeFrame(machine.text, machine.graphics, glyphs_, phase, frame_);
  // Only the rows that changed go to the canvas: a blink of the cursor is one row of
  // cells, and the browser then paints no more than that.
  const FrameRows rows = anyFrameShown_ ? ChangedFrameRows(shownFrame_, frame_) : FrameRows{};
  const int firstRow = rows.first, endRow = rows.end;
  for (size_t pixel = size_t{kFrameWidth} * firstRow; pixel < size_t{kFrameWidth} * endRow;
       ++pixel) {
    rgba_[pixel * 4] = frame_.pixels[pixel].r;
    rgba_[pixel * 4 + 1] = frame_.pixels[pixel].g;
    rgba_[pixel * 4 + 2] = frame_.pixels[pixel].b;
  }
  std::swap(frame_, shownFrame_);
  anyFrameShown_ = true;
  if (machine.text.cursorRow() != textInputRow_ ||
      machine.text.cursorColumn() != textInputColumn_) {
    textInputRow_ = machine.text.cursorRow();
    textInputColumn_ = machine.text.cursorColumn();
    page::PlaceTextInput(textInputRow_, textInputColumn_);
  }
  const std::bitset<kTextRows> changedRows = shown_.ChangedTextRows(machine.text);
  shown_.Shown(machine.text, machine.graphics, nowNs);
  for (int row = 1; row <= kTextRows; ++row) {
    if (!changedRows[row - 1]) continue;
    std::string text = RowUtf8(machine.text, row);
    if (text != shownTextRows_[row - 1]) {
      shownTextRows_[row - 1] = std::move(text);
      page::ShowTextRow(row, shownTextRows_[row - 1]);
    }
  }
  page::ShowFrame(rgba_.data(), firstRow, endRow, phase.cursorShown && machine.text.cursorShown(),
                  phase.blinkingTextShown);
}

}  // namespace tfquiz
