#pragma once
// The host's arguments and environment, converted from the locale's character set
// (UTF-8 mostly) to Shift-JIS at the edge for the machine's DosEnvironment.

#include <map>
#include <string>
#include <vector>

namespace tfquiz {

// Joins the arguments with single blanks and converts them from the host's character
// set. Throws std::runtime_error naming the argument when one is not valid in it or has
// no Shift-JIS form.
std::string CommandTailFromArguments(const std::vector<std::string>& hostArguments);
// The host environment converted likewise; variables without a Shift-JIS form are
// left out (only DAT matters to the program, and StartUp reports it).
std::map<std::string, std::string> VariablesFromHostEnvironment(char** environ);

}  // namespace tfquiz
