#pragma once
// The DOS side of start-up: the command tail and the environment, taken from the
// host's arguments and environment and converted to Shift-JIS at the edge.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tfquiz {

struct DosEnvironment {
  std::map<std::string, std::string> variables;  // name -> value, both Shift-JIS
  std::string commandTail;                       // Shift-JIS, as typed after the program name

  // The value of a variable by its exact, case-sensitive name.
  std::optional<std::string> Get(const std::string& name) const;
};

// Joins the arguments with single blanks and converts them from UTF-8. Throws
// std::runtime_error naming the argument when one has no Shift-JIS form.
std::string CommandTailFromArguments(const std::vector<std::string>& utf8Arguments);
// The host environment converted from UTF-8; variables without a Shift-JIS form are
// left out (only DAT matters to the program, and StartUp reports it).
std::map<std::string, std::string> VariablesFromHostEnvironment(char** environ);

}  // namespace tfquiz
