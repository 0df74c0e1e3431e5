/*
 * Passes port accesses to the registered handlers and, when asked, keeps a log of them.
 */
#include "platform/machine/port_bus.h"

namespace tfquiz {

void PortBus::Out(uint16_t port, uint8_t value) {
  if (logEnabled_) log_.push_back({PortAccess::Direction::Out, port, value});
  if (auto handler = outHandlers_.find(port); handler != outHandlers_.end()) handler->second(value);
}

uint8_t PortBus::In(uint16_t port) {
  uint8_t value = 0xFF;  // an open bus reads all ones
  if (auto handler = inHandlers_.find(port); handler != inHandlers_.end())
    value = handler->second();
  // Logged after the handler has run, since the value comes from it; Out logs before.
  if (logEnabled_) log_.push_back({PortAccess::Direction::In, port, value});
  return value;
}

std::vector<PortAccess> PortBus::TakeLog() {
  std::vector<PortAccess> taken;
  // Leaves log_ empty, so the next call returns only newer accesses.
  taken.swap(log_);
  return taken;
}

}  // namespace tfquiz
