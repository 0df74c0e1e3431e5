// Arbitrary bytes from a terminal of EUC-JP or Shift_JIS, in arbitrary pieces, through
// its decoder, and arbitrary text through its encoder: the keys must come out as
// well-formed UTF-8, the same however the bytes were split, every escape kept; the
// encoder's output must keep the ASCII of its input in order, and make no control byte
// of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_charset.h"
#include "host/text/utf8.h"

namespace {

using namespace tfquiz;

std::string AsciiOf(std::string_view text) {
  std::string ascii;
  for (char byte : text)
    if (static_cast<uint8_t>(byte) < 0x80) ascii.push_back(byte);
  return ascii;
}

std::string ControlsOf(std::string_view text) {
  std::string controls;
  for (char byte : text)
    if (static_cast<uint8_t>(byte) < 0x20 || byte == 0x7F) controls.push_back(byte);
  return controls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* codeset = data[0] & 1 ? "SHIFT_JIS" : "EUC-JP";
  const size_t split = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

  auto whole = TerminalCharset::For(codeset);
  auto pieces = TerminalCharset::For(codeset);
  std::string wholeUtf8, piecesUtf8;
  whole->Decode(bytes, wholeUtf8);
  for (size_t at = 0; at < bytes.size(); at += split + 1)
    pieces->Decode(bytes.substr(at, split + 1), piecesUtf8);
  if (FirstInvalidUtf8(wholeUtf8)) std::abort();
  if (wholeUtf8 != piecesUtf8) std::abort();
  // An escape is never part of a character in these sets: every one arrives.
  size_t escapesIn = 0, escapesOut = 0;
  for (char byte : bytes) escapesIn += byte == '\x1B';
  for (char byte : wholeUtf8) escapesOut += byte == '\x1B';
  if (escapesOut != escapesIn) std::abort();

  std::string written;
  whole->Encode(bytes, written);
  // A character written never makes a control byte of its own, and the ASCII of the
  // input comes out in its order (a character may add some: ¥ is 0x5C in EUC-JP).
  if (ControlsOf(written) != ControlsOf(bytes)) std::abort();
  const std::string asciiIn = AsciiOf(bytes), asciiOut = AsciiOf(written);
  size_t matched = 0;
  for (char byte : asciiOut)
    if (matched < asciiIn.size() && byte == asciiIn[matched]) ++matched;
  if (matched != asciiIn.size()) std::abort();
  return 0;
}
