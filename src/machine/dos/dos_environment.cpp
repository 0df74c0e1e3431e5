/*
 * Looks up a variable; an empty value is returned as such, not as nothing.
 */
#include "machine/dos/dos_environment.h"

namespace tfquiz {

std::optional<std::string> DosEnvironment::Get(const std::string& name) const {
  const auto variable = variables.find(name);
  if (variable == variables.end()) return std::nullopt;
  return variable->second;
}

}  // namespace tfquiz
