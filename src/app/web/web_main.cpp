// tfquiz in a web page: the machine and the quiz program on the page's canvas,
// keyboard and Web Audio. The page (web/page.js) has put the glyph table, the bundled
// sample and the user's files into the virtual file system before this starts; the
// arguments are the DOS command tail.

#include <emscripten.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "frontends/web/dos_safe_name.h"
#include "frontends/web/page_beeper.h"
#include "frontends/web/page_bridge.h"
#include "frontends/web/web_host.h"
#include "host/dos/command_tail.h"
#include "host/dos/host_file_system.h"
#include "machine/dos/dos_environment.h"
#include "machine/font/glyph_table_file.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

// Where the page keeps the glyph table, and the question files: the current directory,
// as DOS sees it, where TF.QST, /D and the names typed on the menu are found.
constexpr const char* kGlyphTablePath = "/tfquiz/glyphs.bin";
constexpr const char* kQuestionDirectory = "/files";

std::string ReadWholeFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Run(const std::vector<std::string>& arguments) {
  std::unique_ptr<GlyphTables> glyphs = DecodeGlyphTable(ReadWholeFile(kGlyphTablePath));
  if (chdir(kQuestionDirectory) != 0)
    throw std::runtime_error(std::string("no directory ") + kQuestionDirectory);
  DosEnvironment environment;
  environment.commandTail = CommandTailFromArguments(arguments);

  WebHost host(*glyphs);
  Machine machine(host);
  host.AttachSound(std::make_unique<PageBeeper>(), page::LocalTimeOfDayCentiseconds());
  const HostFileSystem files;  // C: with the question directory as its current directory
  try {
    int status = RunProgram(machine, *glyphs, files, environment);
    // The quit choice clears the screen and ends without waiting again.
    host.Present(machine);
    return status;
  } catch (const RunTimeError& unprotected) {
    throw std::runtime_error("run-time error " + std::to_string(unprotected.number()) +
                             " outside the error trap");
  }
}

}  // namespace
}  // namespace tfquiz

// The name the page stores a user's file under (see DosSafeName), for page.js.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tf_dos_safe_name(const char* utf8Name) {
  static std::string name;
  name = tfquiz::DosSafeName(utf8Name);
  return name.c_str();
}

int main(int argc, char** argv) {
  try {
    int status = tfquiz::Run(std::vector<std::string>(argv + 1, argv + argc));
    tfquiz::page::ProgramEnded(status, "");
    return status;
  } catch (const std::exception& fault) {
    tfquiz::page::ProgramEnded(1, fault.what());
    return 1;
  }
}
