#pragma once
// The headless harness's script: keys to press, waits and dumps, one item a line.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

struct ScriptItem {
  enum class Kind { Key, Wait, Screen, Colors, Snapshot, Sound, Ports } kind;
  std::string keyBytes;    // Key: the bytes of one key press (Shift-JIS)
  double waitSeconds = 0;  // Wait
  std::string path;        // Snapshot: host path of the PNG
  int line = 0;            // where it stands in the script, for messages
  // Key: pressed at the same moment as the key before it, back to back into the
  // keyboard buffer, rather than at the program's next wait for a key.
  bool withPrevious = false;
};

// A script is read whole; no run of keys and dumps needs more.
inline constexpr size_t kMaxScriptBytes = 16 << 20;

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses the UTF-8 text of a script; `key`, `keys` and `type` items become one Key
// item per key. Throws ScriptError naming the line on anything it does not understand.
std::vector<ScriptItem> ParseScript(std::string_view text);

}  // namespace tfquiz
