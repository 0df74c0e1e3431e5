#pragma once
// Raw terminal input turned into the machine's keys. Pure: bytes and the time they
// arrived go in, keys come out, so it can be tested and fuzzed without a terminal.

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

  // Decodes bytes that arrived at nowNs, appending the keys they complete to out.
  void Feed(std::string_view bytes, TimeNs nowNs, DecodedInput& out);
  // Settles what has waited past its timeout at nowNs: a lone Esc becomes the Esc key,
  // an unfinished sequence or character is dropped.
  void Expire(TimeNs nowNs, DecodedInput& out);
  // When Expire next has something to settle; kNoDeadline when nothing waits.
  TimeNs PendingDeadlineNs() const;

 private:
  enum class State { Ground, Escape, ControlSequence, OverlongSequence, SingleShift3, Utf8 };

  void Ground(uint8_t byte, DecodedInput& out);
  void FinishUtf8(DecodedInput& out);
  void FinishSequence(uint8_t finalByte, DecodedInput& out);
  void Reset() {
    state_ = State::Ground;
    pending_.clear();
  }

  State state_ = State::Ground;
  std::string pending_;  // the bytes of the unfinished sequence or character
  size_t utf8Length_ = 0;
  TimeNs lastByteNs_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace tfquiz
