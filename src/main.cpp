// tfquiz: the host program. It reads the host options, picks a front end, builds the
// machine and runs the quiz program on it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/devices/io_map.h"
#include "platform/dos/command_tail.h"
#include "platform/font/machine_fonts.h"
#include "platform/headless/headless_host.h"
#include "platform/run_time_error.h"
#include "platform/text/host_text.h"
#include "quiz/question_checker.h"
#include "shell/command_line.h"
#include "shell/program.h"
#include "shell/start_up.h"

// POSIX leaves it to the program to declare this; a null pointer ends the array.
extern char** environ;

namespace tfquiz {
namespace {

constexpr int kHostFaultStatus = 1;
constexpr int kProgramErrorStatus = 2;

// A fault of the host's setting, not of the quiz program: main prints it and exits with
// kHostFaultStatus.
struct HostFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostFault("cannot read the script " + path);
  // An empty script inserts nothing and sets text's failbit, yet str() still gives an empty
  // string.
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

DosEnvironment EnvironmentFromHost(const HostOptions& options) {
  DosEnvironment environment;
  environment.variables = VariablesFromHostEnvironment(environ);
  // A DAT that is set on the host but absent from the converted variables stops the start; going
  // on would run the program as if it had never been set.
  if (const char* dat = std::getenv("DAT"); dat && !environment.Get("DAT")) {
    throw HostFault(std::string("the environment variable DAT (") + dat +
                    ") has a character without a Shift-JIS form");
  }
  try {
    environment.commandTail = CommandTailFromArguments(options.tailArguments);
  } catch (const std::runtime_error& fault) {
    throw HostFault(fault.what());
  }
  return environment;
}

// Runs the program on the machine until it quits; returns the exit status.
int RunOnMachine(Machine& machine, const GlyphSource& glyphs, const HostOptions& options) {
  // Declared before program, so the port handlers are in place while it runs and go only after it
  // is destroyed.
  MachineDevices devices(machine, glyphs);
  for (const auto& [letter, directory] : options.drives) {
    // Made absolute against the working directory of this moment, so a later change of directory
    // cannot move the drive.
    machine.files.Mount(letter, std::filesystem::absolute(directory).string());
  }
  machine.environment = EnvironmentFromHost(options);
  Program program(machine);
  try {
    StartUp(program);
  } catch (const ProgramExit& exit) {
    // Quitting arrives here as an exception that carries the exit status.
    return exit.status;
  } catch (const RunTimeError& unprotected) {
    std::fprintf(stderr, "tfquiz: run-time error %d outside the error trap\n", unprotected.number());
    return kProgramErrorStatus;
  }
}

int RunHeadless(const HostOptions& options, const GlyphSource& glyphs) {
  std::vector<ScriptItem> items;
  if (!options.scriptPath.empty()) {
    try {
      items = ParseScript(ReadWholeFile(options.scriptPath));
    } catch (const ScriptError& bad) {
      throw HostFault(options.scriptPath + ": " + bad.what());
    }
  }
  HeadlessHost host(std::move(items), std::cout, options.clockCentiseconds, glyphs);
  Machine machine(host);
  // Host and machine need each other: the machine is built on the host, and only then can the host
  // be given the machine.
  host.Attach(machine);
  return RunOnMachine(machine, glyphs, options);
}

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

int Run(const std::vector<std::string>& arguments) {
  HostOptions options = ParseHostOptions(arguments);
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("tfquiz " TFQUIZ_VERSION);
    return 0;
  }
  // Help, version and the question check all end before a font is loaded or a front end chosen.
  if (options.checkPath) return CheckQuestionFile(*options.checkPath, std::cout, std::cerr);

  FrontendChoice frontend = options.frontend;
  if (frontend == FrontendChoice::Automatic) {
    // A display wins over a terminal. The terminal needs both streams: with no display and stdout
    // sent to a file, the fault below is thrown.
    if (DisplayAvailable()) {
      frontend = FrontendChoice::Window;
    } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      frontend = FrontendChoice::Terminal;
    } else {
      throw HostFault("no display and no terminal to show the program in (try --script=FILE)");
    }
  }
  std::unique_ptr<GlyphSource> glyphs;
  try {
    glyphs = LoadMachineFonts(options.fontDirectory);
  } catch (const std::runtime_error& missing) {
    throw HostFault(missing.what());
  }
  // Automatic has been replaced above, so only definite choices arrive; all but Headless leave the
  // switch for the fault after it.
  switch (frontend) {
    case FrontendChoice::Headless:
      return RunHeadless(options, *glyphs);
    case FrontendChoice::Window:
    case FrontendChoice::Terminal:
    case FrontendChoice::Automatic:
      break;
  }
  throw HostFault("this front end is not available in this build (try --script=FILE)");
}

}  // namespace
}  // namespace tfquiz

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Every standard exception prints one line and ends with the same status; other statuses come
  // from Run's return value.
  try {
    return tfquiz::Run(arguments);
  } catch (const tfquiz::OptionError& bad) {
    std::fprintf(stderr, "tfquiz: %s\n", bad.what());
  } catch (const tfquiz::HostFault& fault) {
    std::fprintf(stderr, "tfquiz: %s\n", fault.what());
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "tfquiz: %s\n", fault.what());
  }
  return tfquiz::kHostFaultStatus;
}
