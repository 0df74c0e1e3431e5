#pragma once
// The I/O port bus: devices register byte-wide handlers per port. A read nobody
// answers gives 0xFF. The harness can log every access.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace tfquiz {

struct PortAccess {
  enum class Direction { Out, In } direction;
  uint16_t port;
  uint8_t value;
  bool operator==(const PortAccess&) const = default;
};

class PortBus {
 public:
  using OutHandler = std::function<void(uint8_t value)>;
  using InHandler = std::function<uint8_t()>;

  void OnOut(uint16_t port, OutHandler handler) { outHandlers_[port] = std::move(handler); }
  void OnIn(uint16_t port, InHandler handler) { inHandlers_[port] = std::move(handler); }

  void Out(uint16_t port, uint8_t value);
  uint8_t In(uint16_t port);

  void EnableLog(bool enabled) { logEnabled_ = enabled; }
  std::vector<PortAccess> TakeLog();

 private:
  std::map<uint16_t, OutHandler> outHandlers_;
  std::map<uint16_t, InHandler> inHandlers_;
  bool logEnabled_ = false;
  std::vector<PortAccess> log_;
};

}  // namespace tfquiz
