#pragma once
// The text of a terminal whose locale writes a Japanese character set other than
// UTF-8: EUC-JP (with its variants) and Shift_JIS hold all of the screen's JIS text, so
// the picture is written in them, each character in the columns such a terminal gives
// its bytes (two for a double-byte character; one for a single byte and for EUC-JP's
// half-width katakana). Neither has a character for a quarter or half of a cell (JIS X
// 0208's box and block symbols are double-byte, two columns wide), so the graphics are
// shown a colour a cell. A character the set lacks (a NEC special character in EUC-JP)
// is shown as the geta mark 〓, in two columns.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/text/charset_text.h"

namespace tfquiz {

class TerminalCharset {
 public:
  // The character set of a locale's codeset (nl_langinfo(CODESET)) when a terminal
  // that writes it can show the screen; nothing for any other (ISO-8859-1, EUC-KR, and
  // UTF-8, which needs no conversion).
  static std::unique_ptr<TerminalCharset> For(std::string_view codeset);

  // The columns the terminal gives the one character in utf8; -1 for a block character
  // and for what is not printable.
  int Columns(std::string_view utf8);
  // Appends utf8 (the picture's text among ASCII control sequences) in the character
  // set; a byte that starts no UTF-8 character is left out.
  void Encode(std::string_view utf8, std::string& out);
  // Appends the UTF-8 of the bytes the terminal sent, as they come: a character cut
  // short at the end waits for its rest, a byte that starts none is dropped.
  void Decode(std::string_view bytes, std::string& utf8);

 private:
  enum class Layout { kEuc, kShiftJis };
  TerminalCharset(Layout layout, const std::string& iconvName);

  struct Shown {
    std::string bytes;
    int columns = -1;
  };
  const Shown& ShownOf(std::string_view utf8);

  Layout layout_;
  CharsetConverter toCharset_;
  CharsetConverter fromCharset_;
  std::unordered_map<std::string, Shown> shown_;
  std::string pendingInput_;
};

}  // namespace tfquiz
