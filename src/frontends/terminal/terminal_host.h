#pragma once
// The terminal's side of the machine: its waits sleep in poll() on the terminal's
// input and the signal pipe, keys are decoded into the keyboard queue, and a frame is
// presented when the display changed, at most 60 times a second.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_charset.h"
#include "frontends/terminal/terminal_display.h"
#include "frontends/terminal/terminal_session.h"
#include "host/audio/beeper_host.h"

namespace tfquiz {

class TerminalHost : public BeeperHost {
 public:
  static constexpr TimeNs kFramePeriodNs = kNsPerSecond / 60;

  // The machine clock and the sound come from the output attached with AttachSound,
  // which is told to rest when the queue has long played out, so that a waiting
  // program keeps no sound device busy.
  explicit TerminalHost(ColorDepth depth);
  // The terminal writes charset rather than UTF-8 (before Attach): its output and its
  // keys are converted, its characters take the columns of charset.
  void UseCharset(std::unique_ptr<TerminalCharset> charset);
  // The terminal to wait on and draw to, from before the first Pump; typedAhead are
  // keys read from it already. ambiguousWide: it draws ambiguous-width characters in
  // two columns (a terminal of another charset than UTF-8 draws its own widths).
  void Attach(TerminalSession& session, bool ambiguousWide, std::string_view typedAhead);
  // Before the terminal goes back to the shell: the answers to status requests still on
  // their way are read, for a short time at most, so that none reaches the shell as if
  // typed there; what else comes meanwhile is kept as typed ahead.
  void TakeAwaitedAnswers();
  enum class PixelsUsed { Yes, TooFewPixels, MoreThanAnyScreen };
  // Whether the terminal answered the status request at start: frames are paced by its
  // answers where it does, and never wait for them where it does not.
  void AnswersStatusRequests(bool answers) {
    pacing_ = answers;
    answerSeen_ = answers;
  }
  // See TerminalDisplay::SixelPaintsEverything.
  void SixelPaintsEverything() { display_.SixelPaintsEverything(); }
  // Shows the picture in pixels with protocol from now on; cellWidthPx and
  // cellHeightPx are the terminal's cell size where it told it, for a terminal that
  // keeps its size in pixels to itself (0 when unknown). When the terminal's pixels
  // cannot hold the picture, or are more than any screen has (which is told on
  // standard error), cells go on.
  PixelsUsed UsePixels(PixelProtocol protocol, const GlyphSource& glyphs, int cellWidthPx,
                       int cellHeightPx);
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;
  // A signal that ends the program, while it reads.
  void CheckForExit() override { HandleSignals(); }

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
  // Whether the terminal has caught up with the frames sent, as far as is known.
  bool CaughtUp(TimeNs nowNs);
  // When a due frame may go out, held for an animation to settle; nowNs when at once.
  TimeNs SettledNs(const Machine& machine, TimeNs nowNs);
  void PresentFrame(Machine& machine, TimeNs nowNs);
  std::string ReadInput();
  // The keys' bytes as UTF-8.
  std::string TypedUtf8(std::string_view bytes);

  TerminalSession* session_ = nullptr;
  std::unique_ptr<TerminalCharset> charset_;  // none: UTF-8
  std::string encodedFrame_;
  TerminalDisplay display_;
  int cellWidthPx_ = 0;
  int cellHeightPx_ = 0;
  bool beyondScreensTold_ = false;
  TerminalKeyDecoder decoder_;
  std::string typedAhead_;
  TimeNs nextFrameNs_ = 0;
  std::string frame_;
  // Each frame ends with a status request; the next frame waits for its answer, so
  // that a slow link gets the latest picture rather than every one in between.
  bool pacing_ = true;       // off for a terminal that never answers
  bool answerSeen_ = false;  // the terminal has answered at least once
  int answersAwaited_ = 0;
  TimeNs answerDueNs_ = 0;  // given up waiting after this
  TimeNs frameSentNs_ = 0;
  size_t frameSentBytes_ = 0;
  // What the answers tell of the link: how long a large frame took to go through.
  TimeNs largeFrameTookNs_ = 0;
  // While the screens change fast (an animation) over a slow link, the frame waits for
  // them to settle, at most as long as a large frame takes: the steps in between would
  // only hold up the last.
  uint64_t seenTextGeneration_ = 0;
  uint64_t seenGraphicsGeneration_ = 0;
  TimeNs lastChangeNs_ = 0;
  TimeNs heldSinceNs_ = -1;  // -1: no frame held
};

}  // namespace tfquiz
