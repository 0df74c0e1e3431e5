#include "frontends/terminal/key_decoder.h"

#include "host/text/host_text.h"
#include "host/text/utf8.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kDelete = 0x7F;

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
  for (char raw : bytes) Step(static_cast<uint8_t>(raw), nowNs, out);
}

void TerminalKeyDecoder::Step(uint8_t byte, TimeNs nowNs, DecodedInput& out) {
  const char raw = static_cast<char>(byte);
  // Terminals and links pad with NUL anywhere, and with DEL inside a sequence; there
  // they are nothing, as a terminal's own parser takes them. (An Esc then a DEL is
  // still the Esc key and Backspace.)
  if (byte == 0x00 && state_ != State::Ground && state_ != State::Utf8) return;
  if (byte == kDelete && AwaitsAnswer()) return;
  lastByteNs_ = nowNs;
  switch (state_) {
    case State::Ground:
      if (byte == 0x1B) escapeNs_ = nowNs;
      Ground(byte, out);
      break;
    case State::Escape:
      if (byte == '[') {
        state_ = State::ControlSequence;
        pending_.push_back(raw);
      } else if (byte == 'O') {
        state_ = State::SingleShift3;
        pending_.push_back(raw);
      } else if (byte == '_' || byte == 'P' || byte == ']' || byte == '^' || byte == 'X') {
        state_ = State::String;
        pending_.clear();
      } else {
        // Esc then another key (what Alt+key sends, or two quick presses): both count.
        out.keys.emplace_back(1, machine_key::kEscape);
        Reset();
        Step(byte, nowNs, out);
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
        Step(byte, nowNs, out);
      }
      break;
    case State::OverlongSequence:
      if (byte >= 0x40 && byte <= 0x7E) {
        Reset();
      } else if (byte < 0x20 || byte > 0x3F) {
        Reset();
        Step(byte, nowNs, out);
      }
      break;
    case State::SingleShift3:
      if (byte >= 0x40 && byte <= 0x7E) {
        FinishSequence(byte, out);
      } else {
        Reset();
        Step(byte, nowNs, out);
      }
      break;
    case State::String:
      if (byte == 0x1B) {
        state_ = State::StringEscape;
      } else if (byte == 0x07) {
        Reset();  // xterm's OSC terminator
      } else if (byte == 0x18 || byte == kCtrlZ) {
        // CAN and SUB cancel a string; Ctrl+Z still suspends.
        Reset();
        Step(byte, nowNs, out);
      } else if (stringBytes_ == kMaxStringBytes) {
        Reset();
        Step(byte, nowNs, out);
      } else {
        ++stringBytes_;
      }
      break;
    case State::StringEscape:
      if (byte == '\\') {
        Reset();
        break;
      }
      // The string ended without its terminator; the Esc begins what comes next.
      Reset();
      state_ = State::Escape;
      pending_.assign(1, '\x1B');
      escapeNs_ = nowNs;
      Step(byte, nowNs, out);
      break;
    case State::Utf8:
      if (!IsUtf8Continuation(byte)) {
        // A broken character: dropped, the byte starts over.
        Reset();
        Step(byte, nowNs, out);
        break;
      }
      pending_.push_back(raw);
      if (pending_.size() == utf8Length_) FinishUtf8(out);
      break;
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
  // Single bytes were all taken above.
  if (const size_t length = Utf8SequenceLength(byte); length > 1) {
    state_ = State::Utf8;
    utf8Length_ = length;
    pending_.assign(1, static_cast<char>(byte));
  }
  // Every other control byte, and every stray byte, is no key of the machine. The
  // cursor codes 0x1C to 0x1F in particular come only from the arrow keys.
}

void TerminalKeyDecoder::FinishUtf8(DecodedInput& out) {
  // A complete sequence can still be ill-formed (a surrogate, an overlong form).
  const std::optional<std::string> shiftJis =
      NextCodePoint(pending_) ? Utf8ToShiftJis(pending_) : std::nullopt;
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

bool TerminalKeyDecoder::AwaitsAnswer() const {
  switch (state_) {
    case State::ControlSequence:
    case State::OverlongSequence:
    case State::String:
    case State::StringEscape:
      return true;
    default:
      return false;
  }
}

TimeNs TerminalKeyDecoder::PendingDeadlineNs() const {
  if (state_ == State::Ground) return kNoDeadline;
  // A key's sequence comes in one write; an answer may come in pieces over a slow link.
  if (AwaitsAnswer()) return escapeNs_ + kAnswerTimeoutNs;
  return lastByteNs_ + kEscapeTimeoutNs;
}

}  // namespace tfquiz
