#include "host/dos/command_tail.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "host/text/host_text.h"

namespace tfquiz {

std::string CommandTailFromArguments(const std::vector<std::string>& utf8Arguments) {
  std::string tail;
  for (size_t i = 0; i < utf8Arguments.size(); ++i) {
    // Converted one by one, so that the error can name the argument at fault.
    std::optional<std::string> converted = Utf8ToShiftJis(utf8Arguments[i]);
    if (!converted) {
      throw std::runtime_error("argument \"" + utf8Arguments[i] +
                               "\" has characters that Shift-JIS cannot hold");
    }
    if (i > 0) tail += ' ';
    tail += *converted;
  }
  return tail;
}

std::map<std::string, std::string> VariablesFromHostEnvironment(char** hostEnvironment) {
  std::map<std::string, std::string> variables;
  if (hostEnvironment == nullptr) return variables;
  for (char** entry = hostEnvironment; *entry != nullptr; ++entry) {
    const std::string_view pair(*entry);
    const size_t equals = pair.find('=');
    // No name, no variable: "=x" is nothing DOS could look up.
    if (equals == std::string_view::npos || equals == 0) continue;
    std::optional<std::string> name = Utf8ToShiftJis(pair.substr(0, equals));
    std::optional<std::string> value = Utf8ToShiftJis(pair.substr(equals + 1));
    if (!name || !value) continue;
    // The first of two equal names wins, as getenv finds it first.
    variables.emplace(*std::move(name), *std::move(value));
  }
  return variables;
}

}  // namespace tfquiz
