// tfquiz: the host program. It reads the host options, picks a front end, builds the
// machine and runs the quiz program on it.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/baked_glyphs.h"
#include "app/command_line.h"
#include "app/question_checker.h"
#include "app/run_program.h"
#include "app/sdl_module_loader.h"
#include "frontends/headless/headless_host.h"
#include "frontends/sdl/window_frontend.h"
#include "frontends/terminal/terminal_frontend.h"
#include "host/dos/command_tail.h"
#include "host/dos/host_file_system.h"
#include "host/files/bounded_file.h"
#include "host/font/machine_fonts.h"
#include "host/text/control_escapes.h"
#include "host/text/host_text.h"
#include "machine/dos/dos_environment.h"
#include "machine/exit_status.h"
#include "machine/run_time_error.h"

extern char** environ;

namespace tfquiz {
namespace {

struct HostFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadScriptFile(const std::string& path) {
  try {
    return ReadBoundedFile(path, kMaxScriptBytes);
  } catch (const std::runtime_error& fault) {
    throw HostFault("cannot read the script " + path + ": " + fault.what());
  }
}

DosEnvironment EnvironmentFromHost(const HostOptions& options) {
  DosEnvironment environment;
  environment.variables = VariablesFromHostEnvironment(environ);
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
int RunOnMachine(Machine& machine, const GlyphSource& glyphs, const HostOptions& options,
                 const DosEnvironment& environment) {
  HostFileSystem files;
  for (const auto& [letter, directory] : options.drives) {
    files.Mount(letter, std::filesystem::absolute(directory).string());
  }
  try {
    return RunProgram(machine, glyphs, files, environment);
  } catch (const RunTimeError& unprotected) {
    std::fprintf(stderr, "tfquiz: run-time error %d outside the error trap\n",
                 unprotected.number());
    return exit_status::kRunTimeError;
  }
}

int RunHeadless(const HostOptions& options, const GlyphSource& glyphs) {
  std::vector<ScriptItem> items;
  if (!options.scriptPath.empty()) {
    try {
      items = ParseScript(ReadScriptFile(options.scriptPath));
    } catch (const ScriptError& bad) {
      throw HostFault(options.scriptPath + ": " + bad.what());
    }
  }
  DosEnvironment environment = EnvironmentFromHost(options);
  HeadlessHost host(std::move(items), std::cout, options.clockCentiseconds, glyphs);
  Machine machine(host);
  host.Attach(machine);
  return RunOnMachine(machine, glyphs, options, environment);
}

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

int Run(const std::vector<std::string>& arguments) {
  HostOptions options = ParseHostOptions(arguments);
  if (options.help) {
    std::fputs(Utf8ToHostTextLossy(HelpText()).c_str(), stdout);
    return exit_status::kQuit;
  }
  if (options.version) {
    std::puts("tfquiz " TFQUIZ_VERSION);
    return exit_status::kQuit;
  }
  if (options.checkPath) {
    if (HostCharset() == "UTF-8")
      return CheckQuestionFile(*options.checkPath, std::cout, std::cerr);
    // The report in the locale's character set.
    std::ostringstream out, err;
    const int status = CheckQuestionFile(*options.checkPath, out, err);
    std::cout << Utf8ToHostTextLossy(out.str());
    std::cerr << Utf8ToHostTextLossy(err.str());
    return status;
  }

  FrontendChoice frontend = options.frontend;
  if (frontend == FrontendChoice::Automatic) {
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
    glyphs = LoadMachineFonts(options.fontDirectory, BakedGlyphTable());
  } catch (const std::runtime_error& missing) {
    throw HostFault(missing.what());
  }
  if (frontend == FrontendChoice::Headless) return RunHeadless(options, *glyphs);

  // Bad settings are reported before the screen is taken over.
  DosEnvironment environment = EnvironmentFromHost(options);
  auto runProgram = [&](Machine& machine) {
    return RunOnMachine(machine, *glyphs, options, environment);
  };
  if (frontend == FrontendChoice::Window) {
    try {
      return RunInWindowThroughModule(
          WindowSettings{options.scale, options.fullscreen, options.mute,
                         options.scaleToFit ? PictureScaling::Fit : PictureScaling::WholeMultiples},
          *glyphs, runProgram);
    } catch (const WindowUnavailable& unavailable) {
      // Asked for by name: that is a fault. Chosen because a display seemed to be there:
      // the terminal will do.
      if (options.frontend == FrontendChoice::Window || !isatty(STDIN_FILENO) ||
          !isatty(STDOUT_FILENO)) {
        throw HostFault(unavailable.what());
      }
      std::fprintf(stderr, "tfquiz: %s; using the terminal instead\n", unavailable.what());
    }
  }
  try {
    return RunInTerminal(
        TerminalSettings{options.mute, options.ambiguousWidth, options.terminalGraphics}, *glyphs,
        &OpenBeeperThroughModule, runProgram);
  } catch (const TerminalUnavailable& unavailable) {
    throw HostFault(unavailable.what());
  }
}

// Output that could not be written (standard output closed, a full disk) is a host
// fault, reported once at the end as other tools do, rather than lost in silence.
bool StandardOutputWritten() {
  std::cout.flush();
  return std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace
}  // namespace tfquiz

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const int status = tfquiz::Run(arguments);
    if (tfquiz::StandardOutputWritten()) return status;
    std::fputs("tfquiz: cannot write to standard output\n", stderr);
    return tfquiz::exit_status::kHostFault;
  } catch (const std::exception& fault) {
    // A bad option, a host fault or anything else the host could not do: one line.
    // It may quote outside text (an option, a file name, a script line): kept harmless.
    std::fprintf(stderr, "tfquiz: %s\n",
                 tfquiz::Utf8ToHostTextLossy(tfquiz::EscapeControls(fault.what())).c_str());
  }
  return tfquiz::exit_status::kHostFault;
}
