#pragma once
// The DOS side of start-up: the environment variables and the command tail, both
// Shift-JIS, as the host hands them to the machine.

#include <map>
#include <optional>
#include <string>

namespace tfquiz {

struct DosEnvironment {
  std::map<std::string, std::string> variables;  // name -> value, both Shift-JIS
  std::string commandTail;                       // Shift-JIS, as typed after the program name

  // The value of a variable by its exact, case-sensitive name.
  std::optional<std::string> Get(const std::string& name) const;
};

}  // namespace tfquiz
