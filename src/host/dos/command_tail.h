#pragma once
// The host's arguments and environment, converted from UTF-8 to Shift-JIS at the edge
// for the machine's DosEnvironment.

#include <map>
#include <string>
#include <vector>

namespace tfquiz {

// Joins the arguments with single blanks and converts them from UTF-8. Throws
// std::runtime_error naming the argument when one has no Shift-JIS form.
std::string CommandTailFromArguments(const std::vector<std::string>& utf8Arguments);
// The host environment converted from UTF-8; variables without a Shift-JIS form are
// left out (only DAT matters to the program, and StartUp reports it).
std::map<std::string, std::string> VariablesFromHostEnvironment(char** environ);

}  // namespace tfquiz
