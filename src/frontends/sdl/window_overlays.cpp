#include "frontends/sdl/window_overlays.h"

#include <algorithm>

#include "frontends/sdl/picture_overlay.h"
#include "host/clock/host_clock.h"
#include "host/text/host_text.h"

namespace tfquiz {
namespace {

constexpr TimeNs kNoticeShownNs = 2 * kNsPerSecond;
// The notice's place: the top left, a cell in from the corner.
constexpr int kNoticeX = 8;
constexpr int kNoticeY = 8;
const OverlayStyle kNoticeStyle{{255, 255, 255}, {0, 0, 160}};
// The unfinished text of an input method: as typed text shows, marked by a line under it.
const OverlayStyle kCompositionStyle{{255, 255, 255}, {0, 0, 0}, true};

}  // namespace

void WindowOverlays::Composing(const char* utf8) {
  if (composition_ == utf8) return;
  composition_ = utf8;
  ++generation_;
}

void WindowOverlays::ShowNotice(const std::string& text) {
  notice_ = text;
  noticeEndsMonotonicNs_ = MonotonicNs() + kNoticeShownNs;
  ++generation_;
}

void WindowOverlays::EndNoticeWhenDue() {
  if (!notice_.empty() && MonotonicNs() >= noticeEndsMonotonicNs_) {
    notice_.clear();
    ++generation_;
  }
}

std::optional<TimeNs> WindowOverlays::UntilNoticeEndsNs() const {
  if (notice_.empty()) return std::nullopt;
  return noticeEndsMonotonicNs_ - MonotonicNs();
}

const Frame& WindowOverlays::Over(const Frame& frame, int cursorRow, int cursorColumn) {
  if (composition_.empty() && notice_.empty()) return frame;
  overlaid_ = frame;
  if (!composition_.empty()) {
    // At the cursor, where the committed text will stand; moved in from the right edge
    // when it would run past it.
    std::string text = Utf8ToShiftJisLossy(composition_);
    int x =
        std::clamp((cursorColumn - 1) * 8, 0, std::max(0, kFrameWidth - OverlayTextWidth(text)));
    DrawOverlayText(overlaid_, glyphs_, x, (cursorRow - 1) * 16, text, kCompositionStyle);
  }
  if (!notice_.empty()) {
    DrawOverlayText(overlaid_, glyphs_, kNoticeX, kNoticeY, " " + notice_ + " ", kNoticeStyle);
  }
  return overlaid_;
}

}  // namespace tfquiz
