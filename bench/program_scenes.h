#pragma once
// The program's own screens for the frame benchmarks: the program runs on a virtual
// clock with one key pressed at each wait for a key, and its screens are kept at
// every such wait.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/headless/virtual_clock_host.h"
#include "host/dos/host_file_system.h"
#include "machine/devices/io_map.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "program/program.h"
#include "program/start_up.h"

namespace tfquiz::bench {

struct Scene {
  TextScreen text;
  GraphicsScreen graphics;
  TimeNs nowNs;
};

class RecordingHost final : public VirtualClockHost {
 public:
  explicit RecordingHost(std::vector<std::string> keys)
      : VirtualClockHost(12 * 360'000), keys_(std::move(keys)) {}
  std::vector<Scene> scenes;

 private:
  void KeyWait(Machine& machine, TimeNs) override {
    scenes.push_back(Scene{machine.text, machine.graphics, Now()});
    if (next_ >= keys_.size()) throw ProgramExit{0};
    machine.keyboard.Press(keys_[next_++]);
  }

  std::vector<std::string> keys_;
  size_t next_ = 0;
};

// Runs the program on a one-question file in a scratch directory, pressing keys, and
// returns the screens at every wait for a key (the first is the menu).
inline std::vector<Scene> RecordProgramScenes(const std::vector<std::string>& keys,
                                              const GlyphSource& glyphs) {
  std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("tfquiz-scenes-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  // 月は地球の衛星である,1
  std::ofstream(directory / "TF.QST", std::ios::binary)
      << "\x8C\x8E\x82\xCD\x92\x6E\x8B\x85\x82\xCC\x89\x71\x90\xAF\x82\xC5\x82\xA0\x82\xE9,1\r\n";
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  RecordingHost host(keys);
  Machine machine(host);
  MachineDevices devices(machine, glyphs);
  const HostFileSystem files;  // C: with the scratch directory as its current directory
  machine.AttachFiles(files);
  Program program(machine);
  try {
    StartUp(program);
  } catch (const ProgramExit&) {
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(directory);
  return host.scenes;
}

}  // namespace tfquiz::bench
