#include "machine/dos/dos_path.h"

#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

// Characters that DOS refuses in a file name; a colon here means a drive part in the
// wrong place.
bool IsForbiddenInName(uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) return true;
  switch (byte) {
    case '+':
    case ';':
    case ',':
    case '=':
    case '[':
    case ']':
    case '"':
    case '*':
    case '?':
    case '<':
    case '>':
    case '|':
    case ':':
      return true;
    default:
      return false;
  }
}

}  // namespace

DrivePath SplitDrive(std::string_view dosPath, char defaultDrive) {
  if (dosPath.empty()) RaiseError(error::kBadFileNameOrNumber);
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (!IsDriveLetter(dosPath[0])) RaiseError(error::kBadFileName);
    return DrivePath{UpperCaseDriveLetter(dosPath[0]), dosPath.substr(2)};
  }
  return DrivePath{defaultDrive, dosPath};
}

std::vector<std::string_view> SplitDosPath(std::string_view path) {
  std::vector<std::string_view> components;
  size_t start = 0;
  size_t i = 0;
  while (i < path.size()) {
    if (IsLeadByte(static_cast<uint8_t>(path[i]))) {
      i += 2;
      continue;
    }
    if (IsDosSeparator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  if (start < path.size()) components.push_back(path.substr(start));
  return components;
}

void CheckDosName(std::string_view component) {
  for (size_t i = 0; i < component.size(); ++i) {
    const auto byte = static_cast<uint8_t>(component[i]);
    if (IsLeadByte(byte)) {
      ++i;  // a trail byte such as 0x5B or 0x7C is part of the character
    } else if (IsForbiddenInName(byte)) {
      RaiseError(error::kBadFileName);
    }
  }
}

}  // namespace tfquiz
