/*
 * Connects the port bus to the devices. A byte written to a port reaches its device through a
 * handler, and the one input port returns the dots selected by earlier writes to the kanji ports.
 */
#include "machine/devices/io_map.h"

namespace tfquiz {

// The flip-flops are built before the kanji ROM, which keeps a pointer to them. The ports are
// connected last, when every device a handler can reach exists.
MachineDevices::MachineDevices(Machine& machine, const GlyphSource& glyphs)
    : modeFlipFlops_(machine.graphics),
      kanjiRom_(glyphs, modeFlipFlops_),
      graphicsController_(machine.graphics) {
  ConnectDevices(machine.ports);
}

// The I/O map, in port order.
void MachineDevices::ConnectDevices(PortBus& ports) {
  connections_.push_back(
      ports.OnOut(port::kModeFlipFlops, [this](uint8_t value) { modeFlipFlops_.Write(value); }));
  connections_.push_back(ports.OnOut(port::kGraphicsControllerParameter, [this](uint8_t value) {
    graphicsController_.WriteParameter(value);
  }));
  connections_.push_back(
      ports.OnOut(port::kKanjiCellByte, [this](uint8_t value) { kanjiRom_.WriteCellByte(value); }));
  // A command restarts the parameter count, so it has to be written before its parameters.
  connections_.push_back(ports.OnOut(port::kGraphicsControllerCommand, [this](uint8_t value) {
    graphicsController_.WriteCommand(value);
  }));
  connections_.push_back(
      ports.OnOut(port::kKanjiRowByte, [this](uint8_t value) { kanjiRom_.WriteRowByte(value); }));
  connections_.push_back(
      ports.OnOut(port::kKanjiDotRow, [this](uint8_t value) { kanjiRom_.WriteDotRow(value); }));
  connections_.push_back(
      ports.OnIn(port::kKanjiPattern, [this] { return kanjiRom_.ReadPattern(); }));
}

}  // namespace tfquiz
