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
#include "machine/exit_status.h"
#include "machine/key_codes.h"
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

// Device status report: the terminal answers CSI 0 n once it has taken in all before.
constexpr char kStatusRequest[] = "\x1B[5n";
// How long an answer may take: a second, and the time the frame's bytes take at the
// slowest link thought of (a 4800 baud line); a terminal that never answered by then
// does not answer.
constexpr TimeNs kAnswerWaitNs = kNsPerSecond;
// How long a stop or the end waits for the answers still on their way.
constexpr TimeNs kAnswersBeforeLeavingNs = 150 * kNsPerMillisecond;
constexpr long kSlowestLinkBytesPerSecond = 480;
// A frame of this size tells how fast the link is; one that took longer than
// kSlowFrameNs to go through marks a slow link.
constexpr size_t kLargeFrameBytes = 1024;
constexpr TimeNs kSlowFrameNs = 4 * TerminalHost::kFramePeriodNs;
// Screens still this long have settled: longer than the steps of the program's
// animations (83 ms), with room for a loaded machine.
constexpr TimeNs kSettledNs = 300 * kNsPerMillisecond;

bool IsLeaveKeyAtNotice(const std::string& key) {
  return key == "q" || key == "Q" || key == std::string(1, machine_key::kEscape);
}

}  // namespace

TerminalHost::TerminalHost(ColorDepth depth) : display_(depth, TerminalColumns) {}

void TerminalHost::UseCharset(std::unique_ptr<TerminalCharset> charset) {
  charset_ = std::move(charset);
  TerminalCharset* shown = charset_.get();
  display_.SetColumns([shown](std::string_view utf8) { return shown->Columns(utf8); });
}

std::string TerminalHost::TypedUtf8(std::string_view bytes) {
  if (!charset_) return std::string(bytes);
  std::string utf8;
  charset_->Decode(bytes, utf8);
  return utf8;
}

void TerminalHost::Attach(TerminalSession& session, bool ambiguousWide,
                          std::string_view typedAhead) {
  session_ = &session;
  if (ambiguousWide && !charset_) display_.SetColumns(TerminalColumnsAmbiguousWide);
  display_.Resize(Pixels());
  typedAhead_ = typedAhead;
}

TerminalHost::PixelsUsed TerminalHost::UsePixels(PixelProtocol protocol, const GlyphSource& glyphs,
                                                 int cellWidthPx, int cellHeightPx) {
  cellWidthPx_ = cellWidthPx;
  cellHeightPx_ = cellHeightPx;
  if (protocol == PixelProtocol::Sixel) session_->UsesSixelDisplayMode();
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
    // After a stop the answers awaited may have gone to the shell.
    if (signal == SIGCONT) answersAwaited_ = 0;
    // A resize, or a continue after a stop: however many came, one look at the terminal.
    changed = true;
  }
  if (changed) TerminalChanged();
}

bool TerminalHost::CaughtUp(TimeNs nowNs) {
  if (answersAwaited_ == 0) return true;
  if (nowNs < answerDueNs_) return false;
  // Lost, or never to come: a terminal that has never answered is not asked again.
  answersAwaited_ = 0;
  if (!answerSeen_) pacing_ = false;
  return true;
}

TimeNs TerminalHost::SettledNs(const Machine& machine, TimeNs nowNs) {
  if (machine.text.generation() != seenTextGeneration_ ||
      machine.graphics.generation() != seenGraphicsGeneration_) {
    seenTextGeneration_ = machine.text.generation();
    seenGraphicsGeneration_ = machine.graphics.generation();
    lastChangeNs_ = nowNs;
  }
  if (largeFrameTookNs_ <= kSlowFrameNs) return nowNs;
  if (heldSinceNs_ < 0) heldSinceNs_ = nowNs;
  return std::min(lastChangeNs_ + kSettledNs, heldSinceNs_ + largeFrameTookNs_);
}

void TerminalHost::PresentFrame(Machine& machine, TimeNs nowNs) {
  frame_.clear();
  display_.Present(machine.text, machine.graphics, nowNs, frame_);
  if (frame_.empty()) return;
  if (charset_) {
    encodedFrame_.clear();
    charset_->Encode(frame_, encodedFrame_);
    std::swap(frame_, encodedFrame_);
  }
  heldSinceNs_ = -1;
  if (pacing_) {
    frame_ += kStatusRequest;
    ++answersAwaited_;
    frameSentNs_ = nowNs;
    frameSentBytes_ = frame_.size();
    answerDueNs_ = nowNs + kAnswerWaitNs +
                   static_cast<TimeNs>(frame_.size()) * kNsPerSecond / kSlowestLinkBytesPerSecond;
  }
  session_->Write(frame_);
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
  if (input.statusReports > 0) {
    answerSeen_ = true;
    answersAwaited_ = std::max(0, answersAwaited_ - input.statusReports);
    if (answersAwaited_ == 0 && frameSentBytes_ >= kLargeFrameBytes)
      largeFrameTookNs_ = Now() - frameSentNs_;
  }
  if (input.muteToggles % 2) ToggleMute();
  if (input.interrupted) throw ProgramExit{ExitStatusForSignal(SIGINT)};
  if (input.suspended) {
    TakeAwaitedAnswers();
    session_->Suspend();
    answersAwaited_ = 0;
    TerminalChanged();
  }
  if (display_.tooSmall()) {
    // The notice is all the user sees: its keys leave, as the menu's quit does, and
    // nothing typed at it is held for a picture nobody has seen.
    for (const std::string& key : input.keys) {
      if (IsLeaveKeyAtNotice(key)) throw ProgramExit{exit_status::kQuit};
    }
    return false;
  }
  if (input.keys.empty()) return false;
  for (const std::string& key : input.keys) machine.keyboard.Press(key);
  return true;
}

void TerminalHost::TakeAwaitedAnswers() {
  if (!session_ || answersAwaited_ == 0) return;
  const TimeNs giveUpNs = Now() + kAnswersBeforeLeavingNs;
  std::string taken;
  for (;;) {
    // Counted on a copy of the decoder, from the bytes as they came (the answers are
    // ASCII): they are decoded for real when the program reads them next, the answers
    // among them consumed as ever.
    TerminalKeyDecoder counting = decoder_;
    DecodedInput counted;
    counting.Feed(taken, Now(), counted);
    if (counted.statusReports >= answersAwaited_) break;
    const TimeNs remainingNs = giveUpNs - Now();
    if (remainingNs <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(
        &input, 1, static_cast<int>((remainingNs + kNsPerMillisecond - 1) / kNsPerMillisecond));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(input.revents & POLLIN)) break;
    const std::string bytes = ReadInput();
    if (bytes.empty()) break;
    taken += bytes;
  }
  typedAhead_ += taken;
  answersAwaited_ = 0;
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
    if (!typedAhead_.empty())
      decoder_.Feed(TypedUtf8(std::exchange(typedAhead_, {})), Now(), input);
    bool keyArrived = Deliver(machine, input);

    TimeNs nowNs = Now();
    bool frameDue = display_.NeedsFrame(machine.text, machine.graphics, nowNs);
    // Frames that come while the terminal is behind are left out: the next one shows
    // whatever the screens hold by then.
    const bool caughtUp = !frameDue || CaughtUp(nowNs);
    const TimeNs settledNs = frameDue && caughtUp ? SettledNs(machine, nowNs) : nowNs;
    if (frameDue && caughtUp && nowNs >= nextFrameNs_ && nowNs >= settledNs) {
      PresentFrame(machine, nowNs);
      nextFrameNs_ = nowNs + kFramePeriodNs;
      frameDue = false;
    }
    if (keyArrived || nowNs >= deadlineNs) return;

    TimeNs wakeNs = deadlineNs;
    // Behind: the answer wakes the wait, or the time it is given.
    if (frameDue)
      wakeNs = std::min(wakeNs, caughtUp ? std::max(nextFrameNs_, settledNs) : answerDueNs_);
    wakeNs = std::min(wakeNs, display_.NextBlinkChangeNs(machine.text, nowNs));
    wakeNs = std::min(wakeNs, decoder_.PendingDeadlineNs());
    wakeNs = std::min(wakeNs, sound().RestOrWakeAt(nowNs));
    if (!Sleep(wakeNs)) throw ProgramExit{ExitStatusForSignal(SIGHUP)};

    std::string bytes = ReadInput();
    if (!bytes.empty()) {
      DecodedInput typed;
      decoder_.Feed(TypedUtf8(bytes), Now(), typed);
      if (Deliver(machine, typed)) return;
    }
  }
}

}  // namespace tfquiz
