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
    // The page blinks the frame on its own: only input or the deadline wake the program.
    const TimeNs wakeNs = deadlineNs;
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

namespace {

// A moment of the blink's cycle at which blinking text and the cursor are both shown.
constexpr TimeNs kAllShownNs = 0;

bool RowsDiffer(const Frame& a, const Frame& b, int y) {
  return !std::equal(
      &a.at(0, y), &a.at(0, y) + kFrameWidth, &b.at(0, y),
      [](const Rgb& p, const Rgb& q) { return p.r == q.r && p.g == q.g && p.b == q.b; });
}

uint8_t* PutRgba(const Frame& frame, int y, uint8_t* out) {
  for (const Rgb* pixel = &frame.at(0, y); pixel != &frame.at(0, y) + kFrameWidth; ++pixel) {
    *out++ = pixel->r;
    *out++ = pixel->g;
    *out++ = pixel->b;
    *out++ = 0xFF;
  }
  return out;
}

}  // namespace

void WebHost::ComposeBlinkLooks(Machine& machine) {
  const bool textBlinks = machine.text.anyCellBlinks();
  const bool cursorShown = machine.text.cursorShown();
  // Look 1 hides the blinking text, 2 the cursor, 3 both; a half of a blink that nothing
  // on the screen follows looks like look 0, frame_.
  std::array<const Frame*, 4> looks{&frame_};
  std::array<BlinkPhase, 4> phases{};
  for (int look = 1; look < 4; ++look) {
    phases[look] = BlinkPhase{!textBlinks || !(look & 1), !cursorShown || !(look & 2)};
    for (int earlier = 0; earlier < look && !looks[look]; ++earlier) {
      if (phases[earlier] == phases[look]) looks[look] = looks[earlier];
    }
    if (looks[look]) continue;
    ComposeFrame(machine.text, machine.graphics, glyphs_, phases[look], lookFrames_[look - 1]);
    looks[look] = &lookFrames_[look - 1];
  }
  int rows = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    blinkRows_[y] = 0;
    for (int look = 1; look < 4 && !blinkRows_[y]; ++look) {
      if (looks[look] != &frame_ && RowsDiffer(*looks[look], frame_, y)) blinkRows_[y] = 1;
    }
    rows += blinkRows_[y];
  }
  blinkLooks_.resize(size_t{3} * rows * kFrameWidth * 4);
  uint8_t* out = blinkLooks_.data();
  for (int look = 1; look < 4; ++look) {
    for (int y = 0; y < kFrameHeight; ++y) {
      if (blinkRows_[y]) out = PutRgba(*looks[look], y, out);
    }
  }
}

void WebHost::ShowDisplay(Machine& machine) {
  // The page blinks the frame on its own, so the tracker is asked at one moment where
  // everything that blinks is shown: only changes of the screens make a frame.
  if (!shown_.ChangesAt(machine.text, machine.graphics, kAllShownNs).any()) return;
  ComposeFrame(machine.text, machine.graphics, glyphs_, BlinkPhase{}, frame_);
  ComposeBlinkLooks(machine);
  // Only the rows that changed go to the canvas: a typed key is one row of cells, and
  // the browser then paints no more than that.
  const FrameRows rows = anyFrameShown_ ? ChangedFrameRows(shownFrame_, frame_) : FrameRows{};
  const int firstRow = rows.first, endRow = rows.end;
  for (int y = firstRow; y < endRow; ++y) PutRgba(frame_, y, &rgba_[size_t{kFrameWidth} * y * 4]);
  std::swap(frame_, shownFrame_);
  anyFrameShown_ = true;
  if (machine.text.cursorRow() != textInputRow_ ||
      machine.text.cursorColumn() != textInputColumn_) {
    textInputRow_ = machine.text.cursorRow();
    textInputColumn_ = machine.text.cursorColumn();
    page::PlaceTextInput(textInputRow_, textInputColumn_);
  }
  const std::bitset<kTextRows> changedRows = shown_.ChangedTextRows(machine.text);
  shown_.Shown(machine.text, machine.graphics, kAllShownNs);
  for (int row = 1; row <= kTextRows; ++row) {
    if (!changedRows[row - 1]) continue;
    std::string text = RowUtf8(machine.text, row);
    if (text != shownTextRows_[row - 1]) {
      shownTextRows_[row - 1] = std::move(text);
      page::ShowTextRow(row, shownTextRows_[row - 1]);
    }
  }
  page::ShowFrame(rgba_.data(), firstRow, endRow, blinkRows_.data(), blinkLooks_.data(),
                  blinkLooks_.size(), machine.text.anyCellBlinks(), machine.text.cursorShown());
}

}  // namespace tfquiz
