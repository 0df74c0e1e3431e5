#pragma once
// The web page as the machine's host: the composed picture on the page's canvas, key
// presses from the browser's key and composition events, the beeper through Web Audio,
// and every wait a sleep of the program's stack until input or a deadline, so that a
// waiting page uses no CPU.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/beeper_host.h"
#include "machine/font/glyph_source.h"
#include "machine/screen/display_composer.h"
#include "machine/screen/display_tracker.h"
#include "machine/screen/text_screen.h"

namespace tfquiz {

class WebHost : public BeeperHost {
 public:
  explicit WebHost(const GlyphSource& glyphs);

  // The clock and the sound come from the page's beeper (page_beeper.h), attached with
  // AttachSound.
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;
  void LineInput(bool reading) override;

  // Shows the machine's display as it stands: the last screen of a program that ended
  // without waiting again.
  void Present(Machine& machine) { ShowDisplay(machine); }

 private:
  // Returns whether a key was pressed into the machine's keyboard.
  bool TakeInput(Machine& machine);
  void ShowDisplay(Machine& machine);
  // The blink's looks of frame_ into blinkRows_ and blinkLooks_ (page::ShowFrame).
  void ComposeBlinkLooks(Machine& machine);
  // Tells the page which wait the program is in, when that changed.
  void ReportWait(Machine& machine, TimeNs nowNs, TimeNs deadlineNs, WaitReason reason);

  const GlyphSource& glyphs_;
  Frame frame_;                      // composed, everything that blinks shown
  Frame shownFrame_;                 // the last handed to the page
  std::array<Frame, 3> lookFrames_;  // the blink's other phases, where composed
  std::array<uint8_t, kFrameHeight> blinkRows_{};
  std::vector<uint8_t> blinkLooks_;
  bool anyFrameShown_ = false;
  std::vector<uint8_t> rgba_;
  DisplayTracker shown_;                              // what the canvas and the text mirror show
  std::array<std::string, kTextRows> shownTextRows_;  // as the page's text mirror holds them
  int textInputRow_ = 0;
  int textInputColumn_ = 0;
  bool lineInput_ = false;
  TimeNs waitDeadlineNs_ = kNoDeadline;  // the time limit of the wait ...
  TimeNs waitLimitNs_ = 0;               // ... and its length, from its first sleep
  const char* reportedWait_ = nullptr;
};

}  // namespace tfquiz
