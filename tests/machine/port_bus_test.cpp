// The port bus: a handler answers for as long as its connection lives.

#include "machine/port_bus.h"

#include <gtest/gtest.h>

#include <utility>

namespace tfquiz {
namespace {

TEST(PortBusTest, HandlerAnswersWhileItsConnectionLives) {
  PortBus bus;
  // Declared outside the block because the handler writes to it by reference and it is read after
  // the connections are gone.
  uint8_t written = 0;
  {
    PortBus::Connection out = bus.OnOut(0x68, [&written](uint8_t value) { written = value; });
    PortBus::Connection in = bus.OnIn(0xA9, [] { return uint8_t{0x3C}; });
    bus.Out(0x68, 0x0B);
    EXPECT_EQ(written, 0x0B);
    EXPECT_EQ(bus.In(0xA9), 0x3C);
  }
  bus.Out(0x68, 0x0A);
  // Still the value from the first write, although 0x0A was sent.
  EXPECT_EQ(written, 0x0B) << "a write after the connection went reaches nobody";
  EXPECT_EQ(bus.In(0xA9), 0xFF) << "an open bus reads all ones";
}

TEST(PortBusTest, MovedConnectionKeepsTheHandler) {
  PortBus bus;
  PortBus::Connection kept;
  {
    PortBus::Connection first = bus.OnIn(0xA9, [] { return uint8_t{0x81}; });
    // The block's end destroys the moved-from connection, which must not take the handler with it.
    kept = std::move(first);
  }
  EXPECT_EQ(bus.In(0xA9), 0x81);
  // Frees the port at once, while the connection object itself lives on to the end of the test.
  kept.Disconnect();
  EXPECT_EQ(bus.In(0xA9), 0xFF);
  // The port is free again for another device.
  PortBus::Connection again = bus.OnIn(0xA9, [] { return uint8_t{0x42}; });
  EXPECT_EQ(bus.In(0xA9), 0x42);
}

TEST(PortBusTest, OutAndInOfOnePortAreApart) {
  PortBus bus;
  PortBus::Connection out = bus.OnOut(0xA1, [](uint8_t) {});
  PortBus::Connection in = bus.OnIn(0xA1, [] { return uint8_t{0x00}; });
  out.Disconnect();
  // The handler returns 0x00 so that its answer cannot be mistaken for the 0xFF of an open bus.
  EXPECT_EQ(bus.In(0xA1), 0x00) << "dropping the write handler leaves the read handler";
}

}  // namespace
}  // namespace tfquiz
