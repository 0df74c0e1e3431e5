#pragma once
// The I/O port bus: devices register byte-wide handlers per port, one per port and
// direction, each for as long as the connection it is given lives. A read nobody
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

  // A handler's registration: when it goes, so does the handler, and the port acts as
  // an open bus again. It must not outlive the bus.
  class Connection {
   public:
    Connection() = default;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept;
    ~Connection() { Disconnect(); }
    void Disconnect();

   private:
    friend class PortBus;
    Connection(PortBus& bus, PortAccess::Direction direction, uint16_t port)
        : bus_(&bus), direction_(direction), port_(port) {}

    PortBus* bus_ = nullptr;
    PortAccess::Direction direction_ = PortAccess::Direction::Out;
    uint16_t port_ = 0;
  };

  [[nodiscard]] Connection OnOut(uint16_t port, OutHandler handler);
  [[nodiscard]] Connection OnIn(uint16_t port, InHandler handler);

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
