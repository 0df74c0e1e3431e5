#pragma once
// The machine the program runs on: its screens, keyboard, beeper, I/O ports and DOS,
// with the services the program calls. Every wait goes through the host's Pump.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/dos/dos_environment.h"
#include "machine/dos/dos_file_system.h"
#include "machine/dos/exit_watched_files.h"
#include "machine/host.h"
#include "machine/keyboard_queue.h"
#include "machine/port_bus.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"
#include "machine/sound/music_parser.h"
#include "machine/sound/sound_queue.h"

namespace tfquiz {

class Machine {
 public:
  explicit Machine(Host& host) : host_(&host), files_(host, noDiskDrives_) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  TextScreen text;
  GraphicsScreen graphics;
  PortBus ports;
  KeyboardQueue keyboard;
  SoundQueue sound;
  DosEnvironment environment;

  // The DOS file service. A machine starts without disk drives; the host attaches its
  // own, which must outlive the machine's use of them. Each read asks the host first
  // whether the program is to end.
  const DosFileSystem& files() const { return files_; }
  void AttachFiles(const DosFileSystem& files) { files_.Attach(files); }

  Host& host() { return *host_; }
  TimeNs Now() const { return host_->Now(); }
  int32_t TimeOfDayCentiseconds() const { return host_->TimeOfDayCentiseconds(); }

  // Screen services. A bad argument raises error 5.
  void SetScreenMode(std::optional<int16_t> mode, std::optional<int16_t> colorMode,
                     std::optional<int16_t> activePage, std::optional<int16_t> displayedPage);
  void SetPaletteEntry(int16_t entry, int16_t grb);
  void SetTextWindow(int16_t top, int16_t bottom);
  void ClearScreen(int16_t mode);
  void SetTextColor(int16_t color);
  void MoveCursor(std::optional<int16_t> row, std::optional<int16_t> column,
                  std::optional<CursorVisibility> cursor = std::nullopt);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  void PrintFormatted(std::string_view format, int16_t value);
  void PrintFormatted(std::string_view format, int16_t first, int16_t second);
  void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t entry);

  // Keyboard services.
  std::string PollKey();
  uint8_t WaitKey();
  // Waits for one key and takes it whole, as PollKey does: 2 bytes for a double-byte
  // key, so that its second byte never reads as a key of its own.
  std::string WaitWholeKey();
  std::string ReadLine();
  void Pause(double seconds);

  // Sound services.
  void PlayMusic(std::string_view music);
  void Tone(double frequencyHz, double durationTicks);
  int PendingNotes();
  void Beep();
  // Waits until PendingNotes is 0, sleeping until the last waiting entry starts.
  void WaitForPendingNotes();

  // I/O ports.
  void Out(uint16_t port, uint8_t value) { ports.Out(port, value); }
  uint8_t In(uint16_t port) { return ports.In(port); }

  // One wait through the host; it may return early.
  void WaitUntil(TimeNs deadlineNs, WaitReason reason) { host_->Pump(*this, deadlineNs, reason); }
  // Lets time pass without taking keys (they stay waiting).
  void Delay(double seconds);

 private:
  void QueueSound(double frequencyHz, TimeNs soundingNs, TimeNs lengthNs, SoundKind kind);
  void WaitForSoundToEnd();

  Host* host_;
  NoDiskDrives noDiskDrives_;
  ExitWatchedFiles files_;
  MusicSettings musicSettings_;
  PlayMode playMode_ = PlayMode::Foreground;
};

}  // namespace tfquiz
