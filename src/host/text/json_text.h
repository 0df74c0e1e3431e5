#pragma once
// UTF-8 text as a JSON string, for what the program hands its page as JSON.

#include <string>
#include <string_view>

namespace tfquiz {

// utf8 in double quotes, with the quote, the backslash and every control character
// escaped, so that any text stays one JSON string.
std::string JsonString(std::string_view utf8);

}  // namespace tfquiz
