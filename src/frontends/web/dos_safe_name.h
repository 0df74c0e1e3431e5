#pragma once
// The name the page stores a user's question file under: one that the file prompt can
// be given and the DOS layer opens.

#include <string>
#include <string_view>

namespace tfquiz {

// The browser's name (UTF-8) when it is such a name: every character in code page 932,
// none that DOS refuses in a name or that ends the prompt's field (a comma, a quote), no
// separator, no blank at either end, at most 60 bytes so that it fits the file row.
// Otherwise a short name: up to 8 characters and a 3-character extension, each refused
// character as "_". "FILE" for a stem that
// leaves nothing.
std::string DosSafeName(std::string_view utf8Name);

}  // namespace tfquiz
