#pragma once
// The machine's I/O devices on the port bus. Constructing MachineDevices builds the
// mode flip-flops, the kanji ROM and the graphics display controller and connects
// them at their ports; destroying it disconnects them again (the ports then answer
// as an open bus). The caller keeps it alive as long as the program runs, and the
// machine and the glyph source outlive it.

#include <vector>

#include "machine/devices/display_controller.h"
#include "machine/devices/kanji_rom.h"
#include "machine/devices/mode_flip_flop.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"

namespace tfquiz {

namespace port {
inline constexpr uint16_t kModeFlipFlops = 0x68;                // write
inline constexpr uint16_t kGraphicsControllerParameter = 0xA0;  // write: parameter
inline constexpr uint16_t kKanjiCellByte = 0xA1;                // write: JIS cell byte
inline constexpr uint16_t kGraphicsControllerCommand = 0xA2;    // write: command
inline constexpr uint16_t kKanjiRowByte = 0xA3;                 // write: JIS row byte - 0x20
inline constexpr uint16_t kKanjiDotRow = 0xA5;                  // write: dot row, +0x20 left half
inline constexpr uint16_t kKanjiPattern = 0xA9;                 // read: eight dots
}  // namespace port

// What is written to those ports.
namespace port_value {
// Mode flip-flops: bits 3-1 name the flip-flop, bit 0 gives its new value.
inline constexpr uint8_t kRepeatRasterLines = 0x08;  // flip-flop 4 reset
inline constexpr uint8_t kKanjiCodeAccess = 0x0A;    // flip-flop 5 reset
inline constexpr uint8_t kKanjiDotAccess = 0x0B;     // flip-flop 5 set
// Kanji dot row: bits 0-4 the row, bit 5 set for the left half (columns 0-7).
inline constexpr uint8_t kKanjiDotRowMask = 0x1F;
inline constexpr uint8_t kKanjiLeftHalf = 0x20;
// Display controller command CSRFORM: its first parameter holds the raster lines per
// character row minus one.
inline constexpr uint8_t kCursorAndCharacterForm = 0x4B;
}  // namespace port_value

class MachineDevices {
 public:
  MachineDevices(Machine& machine, const GlyphSource& glyphs);
  // The port handlers point into this object, so it stays where it was built.
  MachineDevices(const MachineDevices&) = delete;
  MachineDevices& operator=(const MachineDevices&) = delete;

  ModeFlipFlops& modeFlipFlops() { return modeFlipFlops_; }

 private:
  void ConnectDevices(PortBus& ports);

  ModeFlipFlops modeFlipFlops_;
  KanjiRom kanjiRom_;
  DisplayController graphicsController_;
  // Last, so that the handlers go before the devices they point into.
  std::vector<PortBus::Connection> connections_;
};

}  // namespace tfquiz
