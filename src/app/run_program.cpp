/*
 * Gives the machine its devices, files and environment before Program is built on it; quitting
 * arrives as a ProgramExit, whose status becomes the result.
 */
#include "app/run_program.h"

#include "machine/run_time_error.h"
#include "program/program.h"
#include "program/start_up.h"

namespace tfquiz {

int RunProgram(Machine& machine, const GlyphSource& glyphs, const DosFileSystem& files,
               const DosEnvironment& environment) {
  MachineDevices devices(machine, glyphs);
  machine.AttachFiles(files);
  machine.environment = environment;
  Program program(machine);
  try {
    StartUp(program);
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace tfquiz
