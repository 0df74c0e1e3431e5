#include "host/dos/command_tail.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "host/text/host_text.h"

namespace tfquiz {

std::string CommandTailFromArguments(const std::vector<std::string>& hostArguments) {
  std::string tail;
  for (size_t i = 0; i < hostArguments.size(); ++i) {
    // Converted one by one, so that the error can name the argument at fault.
    const std::string& argument = hostArguments[i];
    std::optional<std::string> utf8 = HostTextToUtf8(argument);
    if (!utf8) {
      throw std::runtime_error("argument \"" + argument + "\" is not " + HostCharset() +
                               " text, which the locale says arguments are");
    }
    std::optional<std::string> converted = Utf8ToShiftJis(*utf8);
    if (!converted) {
      throw std::runtime_error("argument \"" + *utf8 +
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
    auto toShiftJis = [](std::string_view hostText) -> std::optional<std::string> {
      std::optional<std::string> utf8 = HostTextToUtf8(hostText);
      return utf8 ? Utf8ToShiftJis(*utf8) : std::nullopt;
    };
    std::optional<std::string> name = toShiftJis(pair.substr(0, equals));
    std::optional<std::string> value = toShiftJis(pair.substr(equals + 1));
    if (!name || !value) continue;
    // The first of two equal names wins, as getenv finds it first.
    variables.emplace(*std::move(name), *std::move(value));
  }
  return variables;
}

}  // namespace tfquiz
