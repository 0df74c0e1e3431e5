#pragma once
// The host file that `tfquiz --check` reads: a regular file, standard input ("-"), or a
// pipe or FIFO that someone writes into. What could block for ever before the first
// byte (a FIFO without a writer, a device) or is no file (a directory) is refused at
// once with the error number a test would get.

#include <memory>
#include <string>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

// Opens hostPath for reading; raises the run-time error of the failure.
std::unique_ptr<DosFile> OpenCheckedFile(const std::string& hostPath);

}  // namespace tfquiz
