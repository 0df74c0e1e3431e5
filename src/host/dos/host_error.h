#pragma once
// The DOS error number for a host error met while looking up, opening or reading a
// file, so that the program and the question-file checker give the same number for
// the same file.

#include <cstdint>

namespace tfquiz {

// What the failing call was after: the file itself, or a directory on its way.
enum class HostLookup { File, Directory };

// 53 for a file that is not there, 76 for a directory on its way that is not (a name
// too long for the host names nothing either), 75 for a refusal (no permission, a
// directory where a file should be), 57 for every other fault (a symlink loop, a disk
// error).
int16_t DosErrorForHostError(int hostError, HostLookup lookup = HostLookup::File);

}  // namespace tfquiz
