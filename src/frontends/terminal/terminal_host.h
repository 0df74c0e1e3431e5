#pragma once
// The terminal's side of the machine: its waits sleep in poll() on the terminal's
// input and the signal pipe, keys are decoded into the keyboard queue, and a frame is
// presented when the display changed, at most 60 times a second.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_display.h"
#include "frontends/terminal/terminal_session.h"
#include "host/audio/beeper_audio.h"
#include "machine/host.h"

namespace tfquiz {

class TerminalHost : public Host {
 public:
  static constexpr TimeNs kFramePeriodNs = kNsPerSecond / 60;

  // clock is the machine clock (the audio output's); soundQueued tells the output of
  // new entries.
  TerminalHost(ColorDepth depth, std::function<TimeNs()> clock, std::function<void()> soundQueued);
  // The terminal to wait on and draw to, from before the first Pump; typedAhead are
  // keys read from it already. ambiguousWide: it draws ambiguous-width characters in
  // two columns.
  void Attach(TerminalSession& session, bool ambiguousWide, std::string_view typedAhead);
  // Shows the picture in pixels with protocol from now on; cellWidthPx and
  // cellHeightPx are the terminal's cell size where it told it, for a terminal that
  // keeps its size in pixels to itself (0 when unknown). False when the terminal's
  // pixels cannot hold the picture: cells go on.
  bool UsePixels(PixelProtocol protocol, const GlyphSource& glyphs, int cellWidthPx,
                 int cellHeightPx);
  // The sound output, told to rest when the queue has long played out, so that a
  // waiting program keeps no sound device busy.
  void AttachAudio(BeeperAudio& audio) { audio_ = &audio; }

  TimeNs Now() const override { return clock_(); }
  int32_t TimeOfDayCentiseconds() const override;
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;
  void SoundQueued() override {
    if (soundQueued_) soundQueued_();
  }

 private:
  // Throws ProgramExit for a signal that ends the program.
  void HandleSignals();
  // The terminal may show anything at any size now: the next frame draws it all.
  void TerminalChanged();
  TerminalPixels Pixels() const;
  // Presses the keys into the machine unless the terminal is too small for the
  // picture, where q and Esc leave and every other key is thrown away; true when keys
  // were pressed. Throws ProgramExit after Ctrl+C; stops the program after Ctrl+Z.
  bool Deliver(Machine& machine, const DecodedInput& input);
  // Sleeps until input, a signal, or wakeNs; false when the terminal has hung up.
  bool Sleep(TimeNs wakeNs);
  std::string ReadInput();

  TerminalSession* session_ = nullptr;
  BeeperAudio* audio_ = nullptr;
  std::function<TimeNs()> clock_;
  std::function<void()> soundQueued_;
  TerminalDisplay display_;
  int cellWidthPx_ = 0;
  int cellHeightPx_ = 0;
  TerminalKeyDecoder decoder_;
  std::string typedAhead_;
  TimeNs nextFrameNs_ = 0;
  std::string frame_;
};

}  // namespace tfquiz
