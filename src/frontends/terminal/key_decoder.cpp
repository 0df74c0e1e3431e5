#include "frontends/terminal/key_decoder.h"

#include "host/text/host_text.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kDelete = 0x7F;

// The length of a UTF-8 character from its first byte; 0 for a byte that cannot
// start one (continuations, overlong forms, beyond U+10FFFF).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A converted character the program can take as one key: a printable single byte,
// or a lead byte with its trail.
bool IsMachineKey(const std::string& shiftJis) {
  if (shiftJis.size() == 1) {
    auto byte = static_cast<uint8_t>(shiftJis[0]);
    return byte >= 0x20 && byte != kDelete && !IsLeadByte(byte);
  }
  return shiftJis.size() == 2 && IsLeadByte(static_cast<uint8_t>(shiftJis[0])) &&
         IsTrailByte(static_cast<uint8_t>(shiftJis[1]));
}

}  // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes, TimeNs nowNs, DecodedInput& out) {
  // What waited too long before these bytes came is settled by the time, not by them.
  Expire(nowNs, out);
  for (char raw : bytes) {
    const auto byte = static_cast<uint8_t>(raw);
    lastByteNs_ = nowNs;
    switch (state_) {
      case State::Ground:
        Ground(byte, out);
        break;
      case State::Escape:
        if (byte == '[') {
          state_ = State::ControlSequence;
          pending_.push_back(raw);
        } else if (byte == 'O') {
          state_ = State::SingleShift3;
          pending_.push_back(raw);
        } else {
          // Esc then another key (what Alt+key sends, or two quick presses): both count.
          out.keys.emplace_back(1, machine_key::kEscape);
          Reset();
          Ground(byte, out);
        }
        break;
      case State::ControlSequence:
        if (byte >= 0x40 && byte <= 0x7E) {
          FinishSequence(byte, out);
        } else if (byte >= 0x20 && byte <= 0x3F) {
          pending_.push_back(raw);
          // Too long for a key: the rest of it, up to its final byte, goes too.
          if (pending_.size() > kMaxSequenceBytes) state_ = State::OverlongSequence;
        } else {
          // Not a sequence after all: drop it, and take the byte afresh.
          Reset();
          Ground(byte, out);
        }
        break;
      case State::OverlongSequence:
        if (byte >= 0x40 && byte <= 0x7E) {
          Reset();
        } else if (byte < 0x20 || byte > 0x3F) {
          Reset();
          Ground(byte, out);
        }
        break;
      case State::SingleShift3:
        if (byte >= 0x40 && byte <= 0x7E) {
          FinishSequence(byte, out);
        } else {
          Reset();
          Ground(byte, out);
        }
        break;
      case State::Utf8:
        if (!IsContinuation(byte)) {
          // A broken character: dropped, the byte starts over.
          Reset();
          Ground(byte, out);
          break;
        }
        pending_.push_back(raw);
        if (pending_.size() == utf8Length_) FinishUtf8(out);
        break;
    }
  }
}

void TerminalKeyDecoder::Ground(uint8_t byte, DecodedInput& out) {
  // Terminals that send CR LF for Enter must not give two Enters.
  const bool lineFeedAfterReturn = byte == kLineFeed && afterCarriageReturn_;
  afterCarriageReturn_ = byte == kCarriageReturn;
  if (lineFeedAfterReturn) return;

  if (byte >= 0x20 && byte < kDelete) {
    out.keys.emplace_back(1, static_cast<char>(byte));
    return;
  }
  switch (byte) {
    case kCarriageReturn:
    case kLineFeed:
      out.keys.emplace_back(1, machine_key::kEnter);
      return;
    case kDelete:
    case 0x08:
      out.keys.emplace_back(1, machine_key::kBackspace);
      return;
    case 0x09:
      out.keys.emplace_back(1, machine_key::kTab);
      return;
    case kCtrlC:
      out.interrupted = true;
      return;
    case kCtrlZ:
      out.suspended = true;
      return;
    case 0x1B:
      state_ = State::Escape;
      pending_.assign(1, '\x1B');
      return;
    default:
      break;
  }
  if (size_t length = Utf8Length(byte)) {
    state_ = State::Utf8;
    utf8Length_ = length;
    pending_.assign(1, static_cast<char>(byte));
  }
  // Every other control byte, and every stray byte, is no key of the machine. The
  // cursor codes 0x1C to 0x1F in particular come only from the arrow keys.
}

void TerminalKeyDecoder::FinishUtf8(DecodedInput& out) {
  std::optional<std::string> shiftJis = Utf8ToShiftJis(pending_);
  if (shiftJis && IsMachineKey(*shiftJis)) out.keys.push_back(*shiftJis);
  Reset();
}

void TerminalKeyDecoder::FinishSequence(uint8_t finalByte, DecodedInput& out) {
  // Only the plain arrows: CSI A to D (parameters such as a modifier in "1;5A"
  // allowed) and SS3 A to D, and Delete (CSI 3 ~, a modifier allowed), which erases
  // as Backspace does; and F9 (CSI 20 ~), which turns the sound off and on and is no
  // key of the machine. Every other sequence (function keys, Home, focus reports) is
  // dropped whole.
  const bool controlSequence = pending_.size() >= 2 && pending_[1] == '[';
  const std::string_view parameters =
      controlSequence ? std::string_view(pending_).substr(2) : std::string_view();
  char key = 0;
  switch (finalByte) {
    case '~':
      if (parameters == "3" || parameters.starts_with("3;")) key = machine_key::kBackspace;
      if (parameters == "20") ++out.muteToggles;
      break;
    case 'n':
      if (controlSequence && parameters == "0") ++out.statusReports;
      break;
    case 'A':
      key = machine_key::kUp;
      break;
    case 'B':
      key = machine_key::kDown;
      break;
    case 'C':
      key = machine_key::kRight;
      break;
    case 'D':
      key = machine_key::kLeft;
      break;
    default:
      break;
  }
  if (key) out.keys.emplace_back(1, key);
  Reset();
}

void TerminalKeyDecoder::Expire(TimeNs nowNs, DecodedInput& out) {
  if (state_ == State::Ground || nowNs < PendingDeadlineNs()) return;
  if (state_ == State::Escape) out.keys.emplace_back(1, machine_key::kEscape);
  Reset();
}

TimeNs TerminalKeyDecoder::PendingDeadlineNs() const {
  return state_ == State::Ground ? kNoDeadline : lastByteNs_ + kEscapeTimeoutNs;
}

}  // namespace tfquiz
