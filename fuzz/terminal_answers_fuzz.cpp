// What a terminal answers to the start-up questions, interleaved with keys, through the
// probe's scanner and the key decoder as the front end feeds them: the scanner takes
// what came before the probe ended (cut at any byte), the decoder the rest, at once or
// a byte at a time. However the stream is cut and split, and whatever NULs pad it, the
// keys that come out are exactly the keys typed: no answer is ever a key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_answers.h"

namespace {

using namespace tfquiz;

// Answers a terminal gives, to questions asked or not.
const std::string_view kAnswers[] = {
    "\x1B[1;2R",
    "\x1B[1;3R",
    "\x1B[12;80R",
    "\x1B[?62;22c",
    "\x1B[?64;1;2;4;6;9;15;22c",
    "\x1B[>41;379;0c",
    "\x1B_Gi=31;OK\x1B\\",
    "\x1B_Gi=31;ENOTSUPPORTED:no\x1B\\",
    "\x1B[6;16;8t",
    "\x1B[6;2000000000;2000000000t",
    "\x1B[4;800;1280t",
    "\x1B]11;rgb:0000/0000/0000\x1B\\",
    "\x1B]10;rgb:ffff/ffff/ffff\x07",
    "\x1BP1$r0m\x1B\\",
    "\x1B[6;0;0t",
    "\x1B[0n",
    "\x1B[?80;1$y",
    "\x1B[?80;2$y",
    "\x1B[?80;0$y",
};

// Keys that start no sequence of their own, so that what follows cannot join them: a
// lone Esc is only told from an answer's Esc by the time, which the stream here leaves
// out.
const std::string_view kKeys[] = {
    "1", "2", "3", "4", "q", " ", "\r", "\t", "\x7F", "\x1B[A", "\x1BOB", "\xE2\x97\x8B",
};

std::vector<std::string> Decode(std::string_view received, size_t probeEnd, bool byteByByte) {
  const TerminalAnswers answers = ScanTerminalAnswers(received.substr(0, probeEnd), true);
  TerminalKeyDecoder decoder;
  DecodedInput out;
  decoder.Feed(answers.typed, 0, out);
  const std::string_view rest = received.substr(probeEnd);
  if (byteByByte) {
    for (size_t i = 0; i < rest.size(); ++i) decoder.Feed(rest.substr(i, 1), 0, out);
  } else {
    decoder.Feed(rest, 0, out);
  }
  decoder.Expire(TerminalKeyDecoder::kAnswerTimeoutNs, out);
  if (decoder.PendingDeadlineNs() != kNoDeadline) std::abort();
  return out.keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each byte: the high bit picks an answer or a key, the next one a NUL after it, the
  // rest which one.
  std::string typed;
  std::string received;
  for (size_t i = 0; i < size && i < 64; ++i) {
    const uint8_t choice = data[i];
    const bool answer = choice & 0x80;
    const size_t which = choice & 0x3F;
    std::string_view piece =
        answer ? kAnswers[which % std::size(kAnswers)] : kKeys[which % std::size(kKeys)];
    if (answer && (choice & 0x40)) {
      // A NUL somewhere inside the answer.
      const size_t at = which % piece.size();
      received.append(piece.substr(0, at));
      received.push_back('\0');
      received.append(piece.substr(at));
      continue;
    }
    received.append(piece);
    if (!answer) typed.append(piece);
  }
  const std::vector<std::string> expected = Decode(typed, 0, false);
  for (size_t probeEnd = 0; probeEnd <= received.size(); ++probeEnd) {
    if (Decode(received, probeEnd, false) != expected) std::abort();
    if (Decode(received, probeEnd, true) != expected) std::abort();
  }
  return 0;
}
