// Arbitrary terminal input, in arbitrary pieces at arbitrary times, through the key
// decoder: every key must be one the machine has (a printable byte, a control key it
// knows, or a double-byte character), nothing may stay pending once its timeout has
// passed, and how the bytes were split into reads must not matter when they arrive at
// the same moments.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "machine/text/shift_jis.h"

namespace {

using namespace tfquiz;

bool IsMachineKey(const std::string& key) {
  if (key.size() == 2)
    return IsLeadByte(static_cast<uint8_t>(key[0])) && IsTrailByte(static_cast<uint8_t>(key[1]));
  if (key.size() != 1) return false;
  const auto byte = static_cast<uint8_t>(key[0]);
  switch (byte) {
    case machine_key::kBackspace:
    case machine_key::kTab:
    case machine_key::kEnter:
    case machine_key::kEscape:
    case machine_key::kRight:
    case machine_key::kLeft:
    case machine_key::kUp:
    case machine_key::kDown:
      return true;
    default:
      return byte >= 0x20 && byte != 0x7F && !IsLeadByte(byte);
  }
}

struct Piece {
  std::string_view bytes;
  TimeNs atNs;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each piece: a header byte (its length in the low 4 bits, the pause before it in
  // the high 4, in steps of 10 ms so that both sides of the Esc timeout are reached),
  // then its bytes.
  std::vector<Piece> pieces;
  TimeNs nowNs = 0;
  for (size_t i = 0; i < size;) {
    const uint8_t header = data[i++];
    nowNs += (header >> 4) * 10 * kNsPerMillisecond;
    const size_t length = std::min<size_t>(header & 15, size - i);
    pieces.push_back({std::string_view(reinterpret_cast<const char*>(data + i), length), nowNs});
    i += length;
  }

  TerminalKeyDecoder whole;
  TerminalKeyDecoder byByte;
  DecodedInput wholeOut;
  DecodedInput byByteOut;
  for (const Piece& piece : pieces) {
    whole.Feed(piece.bytes, piece.atNs, wholeOut);
    for (char byte : piece.bytes) byByte.Feed(std::string_view(&byte, 1), piece.atNs, byByteOut);
    if (whole.PendingDeadlineNs() != kNoDeadline && whole.PendingDeadlineNs() <= piece.atNs)
      std::abort();
  }
  const TimeNs laterNs = nowNs + TerminalKeyDecoder::kAnswerTimeoutNs;
  whole.Expire(laterNs, wholeOut);
  byByte.Expire(laterNs, byByteOut);

  if (whole.PendingDeadlineNs() != kNoDeadline) std::abort();
  if (wholeOut.keys != byByteOut.keys || wholeOut.interrupted != byByteOut.interrupted)
    std::abort();
  for (const std::string& key : wholeOut.keys) {
    if (!IsMachineKey(key)) std::abort();
  }
  return 0;
}
