#pragma once
// Text typed on the host (an input method's commit, a browser's input) as the keys the
// machine's keyboard takes: one key a character, in Shift-JIS.

#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// Characters without a Shift-JIS form, control characters and bytes that are not
// UTF-8 are left out.
std::vector<std::string> TypedKeys(std::string_view utf8);

}  // namespace tfquiz
