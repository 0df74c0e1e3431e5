#include "program/start_up.h"

#include <cstring>

#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"
#include "program/error_trap.h"
#include "program/shell_texts.h"

namespace tfquiz {

uint16_t SeedBitsFromTimeOfDay(int32_t centiseconds) {
  // The seconds since midnight as a single, widened to a double: the top two of its
  // four 16-bit words, combined, become bits 8 to 23 of the generator's state.
  float seconds = static_cast<float>(centiseconds) / 100.0f;
  // memcpy rather than std::bit_cast, which the web build's libc++ lacks.
  const double widened = seconds;
  uint64_t bits = 0;
  std::memcpy(&bits, &widened, sizeof bits);
  auto word3 = static_cast<uint16_t>(bits >> 48);
  auto word2 = static_cast<uint16_t>(bits >> 32);
  return static_cast<uint16_t>(word3 ^ word2);
}

std::string DataDirectoryFrom(const std::string& datValue) {
  std::string directory = datValue;
  // Only the last byte is looked at, so a final double-byte character whose second
  // byte is 0x5C counts as a backslash.
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

std::string PrepareCommandTail(std::string_view tail) {
  size_t first = tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return UpperCaseAscii(tail.substr(first));
}

std::string QuestionFilePathFrom(const std::string& dataDirectory,
                                 const std::string& preparedTail) {
  size_t switchAt = preparedTail.find("/D");
  if (switchAt == std::string::npos) return dataDirectory + texts::kDefaultQuestionFile;
  return dataDirectory + preparedTail.substr(switchAt + 2);
}

void StartUp(Program& program) {
  Machine& machine = program.machine;
  program.random.SetSeedBits(SeedBitsFromTimeOfDay(machine.TimeOfDayCentiseconds()));
  program.dataDirectory = DataDirectoryFrom(machine.environment.Get("DAT").value_or(""));
  std::string tail = PrepareCommandTail(machine.environment.commandTail);
  program.questionFilePath = QuestionFilePathFrom(program.dataDirectory, tail);

  // From here on every run-time error goes to the trap.
  try {
    if (tail.find("/K") == std::string::npos) {
      machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
      machine.SetPaletteEntry(0, 0x68B);
      machine.SetPaletteEntry(8, 0x000);
      machine.SetPaletteEntry(10, 0xBF4);
    } else {
      machine.SetScreenMode(84, 0, std::nullopt, std::nullopt);
    }
    machine.SetTextWindow(1, 25);
    machine.PlayMusic("MBT120L4O3");
  } catch (const RunTimeError& raised) {
    ErrorTrap(program, raised.number());
  }
  MainLoop(program);
}

}  // namespace tfquiz
