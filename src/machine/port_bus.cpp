/*
 * Routes byte reads and writes to the handler registered for that port and direction. Registering
 * returns a Connection, which erases the handler from the bus when it is disconnected, assigned
 * over or destroyed. With logging on, accesses are recorded whether or not a handler answers.
 */
#include "machine/port_bus.h"

#include <cassert>
#include <utility>

namespace tfquiz {

PortBus::Connection& PortBus::Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The old registration must go first, or its handler would stay on the bus with nothing left
    // to remove it. Nulling the source then keeps its destructor from erasing the entry taken over
    // here.
    Disconnect();
    bus_ = std::exchange(other.bus_, nullptr);
    direction_ = other.direction_;
    port_ = other.port_;
  }
  return *this;
}

void PortBus::Connection::Disconnect() {
  if (!bus_) return;
  if (direction_ == PortAccess::Direction::Out) {
    bus_->outHandlers_.erase(port_);
  } else {
    bus_->inHandlers_.erase(port_);
  }
  bus_ = nullptr;
}

PortBus::Connection PortBus::OnOut(uint16_t port, OutHandler handler) {
  // Two devices on one port would be a wiring fault of the machine.
  [[maybe_unused]] const bool added = outHandlers_.emplace(port, std::move(handler)).second;
  assert(added);
  return Connection(*this, PortAccess::Direction::Out, port);
}

PortBus::Connection PortBus::OnIn(uint16_t port, InHandler handler) {
  [[maybe_unused]] const bool added = inHandlers_.emplace(port, std::move(handler)).second;
  assert(added);
  return Connection(*this, PortAccess::Direction::In, port);
}

void PortBus::Out(uint16_t port, uint8_t value) {
  // Logged before the handler runs, so accesses the handler makes come later in the log; a read is
  // logged afterwards, once its value is known.
  if (logEnabled_) log_.push_back({PortAccess::Direction::Out, port, value});
  if (auto handler = outHandlers_.find(port); handler != outHandlers_.end()) handler->second(value);
}

uint8_t PortBus::In(uint16_t port) {
  uint8_t value = 0xFF;  // an open bus reads all ones
  if (auto handler = inHandlers_.find(port); handler != inHandlers_.end())
    value = handler->second();
  if (logEnabled_) log_.push_back({PortAccess::Direction::In, port, value});
  return value;
}

std::vector<PortAccess> PortBus::TakeLog() {
  std::vector<PortAccess> taken;
  taken.swap(log_);
  return taken;
}

}  // namespace tfquiz
