#pragma once
// Outside text (a file name, a script line, an option value) quoted in a message to
// the user's terminal: a control byte there could set the window title, write the
// clipboard or hide the message, so every control character is written as \xNN.

#include <string>
#include <string_view>

namespace tfquiz {

// text with C0 controls (0x00 to 0x1F), DEL (0x7F) and C1 controls (U+0080 to
// U+009F) written as \xNN, NN their code in lower-case hex, and so is every byte that
// is not part of valid UTF-8 (a raw 0x9B would start a sequence on some terminals).
// Everything else is kept as it is.
std::string EscapeControls(std::string_view text);

}  // namespace tfquiz
