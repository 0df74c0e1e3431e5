#pragma once
// The program on a machine, as every front end runs it: the devices on their ports, the
// files and the environment in place, then StartUp until the quit choice.

#include "machine/devices/io_map.h"
#include "machine/dos/dos_environment.h"
#include "machine/dos/dos_file_system.h"
#include "machine/machine.h"

namespace tfquiz {

// Runs the program until it quits and returns its exit status. A run-time error that
// the program's error trap does not take goes on to the caller.
int RunProgram(Machine& machine, const GlyphSource& glyphs, const DosFileSystem& files,
               const DosEnvironment& environment);

}  // namespace tfquiz
