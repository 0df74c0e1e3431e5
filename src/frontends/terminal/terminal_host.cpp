#include "frontends/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <limits>
#include <utility>

#include "frontends/terminal/character_width.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"

namespace tfquiz {

namespace {

// The line that says why a terminal's pixels are not believed.
std::string MoreThanAnyScreenNotice(const TerminalPixels& pixels) {
  return "tfquiz: the terminal reports " + std::to_string(pixels.widthPx) + "x" +
         std::to_string(pixels.heightPx) + " pixels, more than any screen has (at most " +
         std::to_string(kMaxScreenSidePx) + " a side, " + std::to_string(kMaxScreenAreaPx) +
         " in all); the picture is drawn in character cells";
}

}  // namespace

TerminalHost::TerminalHost(ColorDepth depth) : display_(depth, TerminalColumns) {}

void TerminalHost::Attach(TerminalSession& session, bool ambiguousWide,
                          std::string_view typedAhead) {
  session_ = &session;
  if (ambiguousWide) display_.SetColumns(TerminalColumnsAmbiguousWide);
  display_.Resize(Pixels());
  typedAhead_ = typedAhead;
}

TerminalHost::PixelsUsed TerminalHost::UsePixels(PixelProtocol protocol, const GlyphSource& glyphs,
                                                 int cellWidthPx, int cellHeightPx) {
  cellWidthPx_ = cellWidthPx;
  cellHeightPx_ = cellHeightPx;
  const TerminalPixels pixels = Pixels();
  if (display_.UsePixels(protocol, glyphs, pixels)) return PixelsUsed::Yes;
  if (BeyondAnyScreen(pixels.widthPx, pixels.heightPx)) {
    beyondScreensTold_ = true;
    std::cerr << MoreThanAnyScreenNotice(pixels) << '\n';
    return PixelsUsed::MoreThanAnyScreen;
  }
  return PixelsUsed::TooFewPixels;
}

TerminalPixels TerminalHost::Pixels() const {
  const TerminalSize size = session_->Size();
  TerminalPixels pixels{size.columns, size.rows, size.widthPx, size.heightPx};
  if ((pixels.widthPx <= 0 || pixels.heightPx <= 0) && cellWidthPx_ > 0 && cellHeightPx_ > 0) {
    // Whatever the terminal claimed, in 64 bits; more than an int holds is more than any
    // screen has anyway.
    const auto clamped = [](int64_t px) {
      return static_cast<int>(std::min<int64_t>(px, std::numeric_limits<int>::max()));
    };
    pixels.widthPx = clamped(int64_t{size.columns} * cellWidthPx_);
    pixels.heightPx = clamped(int64_t{size.rows} * cellHeightPx_);
  }
  return pixels;
}

void TerminalHost::HandleSignals() {
  bool changed = false;
  for (int signal : session_->TakeSignals()) {
    if (int status = ExitStatusForSignal(signal)) throw ProgramExit{status};
    // A resize, or a continue after a stop: however many came, one look at the terminal.
    changed = true;
  }
  if (changed) TerminalChanged();
}

void TerminalHost::TerminalChanged() {
  // Whatever the terminal shows now, it is not the picture, and it may have changed size
  // while the program was stopped.
  const TerminalPixels pixels = Pixels();
  const bool showedPixels = display_.showsPixels();
  display_.Resize(pixels);
  if (showedPixels && !display_.showsPixels() && !beyondScreensTold_ &&
      BeyondAnyScreen(pixels.widthPx, pixels.heightPx)) {
    // Shown once the terminal is given back.
    beyondScreensTold_ = true;
    std::cerr << MoreThanAnyScreenNotice(pixels) << '\n';
  }
  // The redraw waits for its frame like any other change: a flood of resizes costs at
  // most a frame each period, and keys go on meanwhile.
}

bool TerminalHost::Deliver(Machine& machine, const DecodedInput& input) {
  heldKeys_.insert(heldKeys_.end(), input.keys.begin(), input.keys.end());
  if (input.muteToggles % 2) ToggleMute();
  if (input.interrupted) throw ProgramExit{ExitStatusForSignal(SIGINT)};
  if (input.suspended) {
    session_->Suspend();
    TerminalChanged();
  }
  // Keys wait while the picture cannot be seen: nobody answers what is not shown.
  if (display_.tooSmall() || heldKeys_.empty()) return false;
  for (const std::string& key : heldKeys_) machine.keyboard.Press(key);
  heldKeys_.clear();
  return true;
}

std::string TerminalHost::ReadInput() {
  std::string bytes;
  char buffer[256];
  for (;;) {
    ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    bytes.append(buffer, static_cast<size_t>(count));
    if (static_cast<size_t>(count) < sizeof buffer) break;
  }
  return bytes;
}

bool TerminalHost::Sleep(TimeNs wakeNs) {
  pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {session_->signalFd(), POLLIN, 0}};
  timespec timeout{};
  timespec* timeoutOrForever = nullptr;
  if (wakeNs != kNoDeadline) {
    TimeNs remainingNs = std::max<TimeNs>(wakeNs - Now(), 0);
    timeout.tv_sec = static_cast<time_t>(remainingNs / kNsPerSecond);
    timeout.tv_nsec = static_cast<long>(remainingNs % kNsPerSecond);
    timeoutOrForever = &timeout;
  }
  if (ppoll(watched, 2, timeoutOrForever, nullptr) <= 0) return true;
  // A terminal that hung up stays "ready" for ever with nothing to read.
  return (watched[0].revents & POLLIN) || !(watched[0].revents & (POLLHUP | POLLERR | POLLNVAL));
}

void TerminalHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason) {
  for (;;) {
    HandleSignals();
    DecodedInput input;
    decoder_.Expire(Now(), input);
    if (!typedAhead_.empty()) decoder_.Feed(std::exchange(typedAhead_, {}), Now(), input);
    bool keyArrived = Deliver(machine, input);

    TimeNs nowNs = Now();
    bool frameDue = display_.NeedsFrame(machine.text, machine.graphics, nowNs);
    if (frameDue && nowNs >= nextFrameNs_) {
      frame_.clear();
      display_.Present(machine.text, machine.graphics, nowNs, frame_);
      if (!frame_.empty()) session_->Write(frame_);
      nextFrameNs_ = nowNs + kFramePeriodNs;
      frameDue = false;
    }
    if (keyArrived || nowNs >= deadlineNs) return;

    TimeNs wakeNs = deadlineNs;
    if (frameDue) wakeNs = std::min(wakeNs, nextFrameNs_);
    wakeNs = std::min(wakeNs, display_.NextBlinkChangeNs(machine.text, nowNs));
    wakeNs = std::min(wakeNs, decoder_.PendingDeadlineNs());
    wakeNs = std::min(wakeNs, sound().RestOrWakeAt(nowNs));
    if (!Sleep(wakeNs)) throw ProgramExit{ExitStatusForSignal(SIGHUP)};

    std::string bytes = ReadInput();
    if (!bytes.empty()) {
      DecodedInput typed;
      decoder_.Feed(bytes, Now(), typed);
      if (Deliver(machine, typed)) return;
    }
  }
}

}  // namespace tfquiz
