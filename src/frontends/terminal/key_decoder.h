#pragma once
// Raw terminal input turned into the machine's keys. Pure: bytes and the time they
// arrived go in, keys come out, so it can be tested and fuzzed without a terminal.
// Besides keys a terminal sends answers (to the start-up questions, late or unasked):
// control sequences and strings (APC, DCS, OSC, PM, SOS). They are consumed whole, in
// whatever pieces they come, and are never keys.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_codes.h"
#include "machine/time_units.h"

namespace tfquiz {

struct DecodedInput {
  std::vector<std::string> keys;  // each one key: 1 byte, or 2 for a double-byte character
  bool interrupted = false;       // Ctrl+C was typed
  bool suspended = false;         // Ctrl+Z was typed
  int muteToggles = 0;            // F9 presses: the sound off or on, no key of the machine
  // The terminal's answers to a status request (CSI 5 n): it has taken in everything
  // sent before the request.
  int statusReports = 0;
};

class TerminalKeyDecoder {
 public:
  // An Esc that no sequence byte follows within this time is the Esc key itself.
  static constexpr TimeNs kEscapeTimeoutNs = 50 * kNsPerMillisecond;
  // Longer sequences are nothing a key sends; they are dropped.
  static constexpr size_t kMaxSequenceBytes = 32;
  // A control sequence or string that has not ended this long after its Esc, or has
  // grown longer than kMaxStringBytes, is dropped and what follows counts afresh: no
  // answer of a terminal takes longer to come in pieces, or is as long.
  static constexpr TimeNs kAnswerTimeoutNs = 1 * kNsPerSecond;
  static constexpr size_t kMaxStringBytes = 4096;

  // Decodes bytes that arrived at nowNs, appending the keys they complete to out.
  void Feed(std::string_view bytes, TimeNs nowNs, DecodedInput& out);
  // Settles what has waited past its timeout at nowNs: a lone Esc becomes the Esc key,
  // an unfinished sequence or character is dropped.
  void Expire(TimeNs nowNs, DecodedInput& out);
  // When Expire next has something to settle; kNoDeadline when nothing waits.
  TimeNs PendingDeadlineNs() const;

 private:
  enum class State {
    Ground,
    Escape,
    ControlSequence,
    OverlongSequence,
    SingleShift3,
    String,        // APC, DCS, OSC, PM or SOS, up to its string terminator (ESC \) or BEL
    StringEscape,  // an Esc inside a string: the terminator's first byte, or the end
    Utf8
  };

  void Step(uint8_t byte, TimeNs nowNs, DecodedInput& out);
  void Ground(uint8_t byte, DecodedInput& out);
  void FinishUtf8(DecodedInput& out);
  void FinishSequence(uint8_t finalByte, DecodedInput& out);
  void Reset() {
    state_ = State::Ground;
    pending_.clear();
    stringBytes_ = 0;
  }
  // Whether the state waits as an answer does (up to kAnswerTimeoutNs from its Esc),
  // not as a key does.
  bool AwaitsAnswer() const;

  State state_ = State::Ground;
  std::string pending_;  // the bytes of the unfinished sequence or character
  size_t utf8Length_ = 0;
  size_t stringBytes_ = 0;
  TimeNs lastByteNs_ = 0;
  TimeNs escapeNs_ = 0;  // when the Esc of the pending sequence came
  bool afterCarriageReturn_ = false;
};

}  // namespace tfquiz
