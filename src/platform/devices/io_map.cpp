/*
 * Wires the kanji ROM, the mode flip-flops and the graphics controller to the machine's port bus
 * for as long as the object lives. The constructor registers handlers that hold this, and the
 * destructor replaces them, so the bus has to outlive the object and the object must stay at its
 * address.
 */
#include "platform/devices/io_map.h"

namespace tfquiz {

MachineDevices::MachineDevices(Machine& machine, const GlyphSource& glyphs)
    : ports_(machine.ports),
      modeFlipFlops_(machine.graphics),
      kanjiRom_(glyphs, modeFlipFlops_),
      graphicsController_(machine.graphics) {
  ConnectDevices();
}

MachineDevices::~MachineDevices() { DisconnectDevices(); }

// The I/O map, in port order.
void MachineDevices::ConnectDevices() {
  ports_.OnOut(port::kModeFlipFlops, [this](uint8_t value) { modeFlipFlops_.Write(value); });
  ports_.OnOut(port::kGraphicsControllerParameter,
               [this](uint8_t value) { graphicsController_.WriteParameter(value); });
  ports_.OnOut(port::kKanjiCellByte, [this](uint8_t value) { kanjiRom_.WriteCellByte(value); });
  ports_.OnOut(port::kGraphicsControllerCommand,
               [this](uint8_t value) { graphicsController_.WriteCommand(value); });
  ports_.OnOut(port::kKanjiRowByte, [this](uint8_t value) { kanjiRom_.WriteRowByte(value); });
  ports_.OnOut(port::kKanjiDotRow, [this](uint8_t value) { kanjiRom_.WriteDotRow(value); });
  // The one port here that answers reads; the other handlers only take bytes.
  ports_.OnIn(port::kKanjiPattern, [this] { return kanjiRom_.ReadPattern(); });
}

// The bus cannot forget a handler, so each port gets one that acts as nothing there.
void MachineDevices::DisconnectDevices() {
  // Must name every port that ConnectDevices gives an output handler: one left out would keep a
  // handler pointing at a destroyed object.
  constexpr uint16_t kWrittenPorts[] = {port::kModeFlipFlops, port::kGraphicsControllerParameter,
                                        port::kKanjiCellByte, port::kGraphicsControllerCommand,
                                        port::kKanjiRowByte,  port::kKanjiDotRow};
  for (uint16_t written : kWrittenPorts) ports_.OnOut(written, [](uint8_t) {});
  ports_.OnIn(port::kKanjiPattern, [] { return uint8_t{0xFF}; });
}

}  // namespace tfquiz
