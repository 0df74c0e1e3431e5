#pragma once
// DOS's own rules for a path, before any disk is touched: separators, the drive part
// and the characters a name may not hold. Each rule raises the DOS error number.

#include <cstdint>
#include <string_view>
#include <vector>

namespace tfquiz {

constexpr bool IsDosSeparator(char byte) { return byte == '\\' || byte == '/'; }

constexpr bool IsDriveLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

constexpr char UpperCaseDriveLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// A path with its drive part taken off.
struct DrivePath {
  char drive;             // upper case; defaultDrive when the path names none
  std::string_view rest;  // the path on that drive
};
// Raises 52 for an empty path and 64 for a drive part that is no letter.
DrivePath SplitDrive(std::string_view dosPath, char defaultDrive);

// The path's components, split at separators but never at the second byte of a
// double-byte character ("ソ" is 0x83 0x5C). Empty components from doubled separators
// are dropped.
std::vector<std::string_view> SplitDosPath(std::string_view path);

// Raises 64 when component holds a character DOS refuses in a file name.
void CheckDosName(std::string_view component);

}  // namespace tfquiz
