#pragma once
// The DOS error number for a host error met while opening or reading a file that the
// path lookup found, so that the program and the question-file checker give the same
// number for the same file.

#include <cstdint>

namespace tfquiz {

// 75 for a refusal (no permission, a directory), 53 for a file that vanished, 76 for a
// directory in its path that did, 57 for every other fault (a symlink loop, a disk
// error).
int16_t DosErrorForHostError(int hostError);

}  // namespace tfquiz
