/*
 * Connects MachineDevices to a Machine and reaches the devices through Out and In, so the port
 * numbers themselves are under test. Ports 0xA1, 0xA3 and 0xA5 choose the glyph byte that 0xA9
 * returns, 0xA2 and 0xA0 carry a command and its parameter to the graphics controller, and 0x68
 * writes the mode flip-flops. The ports answer while the MachineDevices object lives and read 0xFF
 * once it is destroyed.
 */
#include "machine/devices/io_map.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace tfquiz {
namespace {

// A single glyph, "総" (JIS 0x416D), with a distinct byte in every row of each half.
class OneGlyph : public GlyphSource {
 public:
  HalfWidthGlyph HalfWidth(uint8_t) const override { return {}; }
  FullWidthGlyph FullWidth(uint16_t jisCode) const override {
    FullWidthGlyph glyph{};
    if (jisCode != 0x416D) return glyph;
    // Row 3 becomes 0x8343, 0x83 on the left and 0x43 on the right, so a swapped half or a wrong
    // row shows in the byte read.
    for (int row = 0; row < 16; ++row)
      glyph[row] = static_cast<uint16_t>((0x80 | row) << 8 | (0x40 | row));
    return glyph;
  }
};

class IoMapTest : public ::testing::Test {
 protected:
  testing::TestHost host_;
  Machine machine_{host_};
  OneGlyph glyphs_;
};

TEST_F(IoMapTest, TheKanjiRomAnswersAtItsPorts) {
  MachineDevices devices(machine_, glyphs_);
  // 0x0B turns on dot access, without which the ROM reads blank. The row byte goes out less 0x20,
  // so 0x21 stands for 0x41.
  machine_.Out(0x68, 0x0B);
  machine_.Out(0xA1, 0x6D);
  machine_.Out(0xA3, 0x21);
  machine_.Out(0xA5, 0x23);
  EXPECT_EQ(machine_.In(0xA9), 0x83);
  machine_.Out(0xA5, 0x0F);
  EXPECT_EQ(machine_.In(0xA9), 0x4F);
  machine_.Out(0x68, 0x0A);
  EXPECT_EQ(machine_.In(0xA9), 0x00);
}

TEST_F(IoMapTest, TheGraphicsControllerAndFlipFlopFourReachTheScreen) {
  MachineDevices devices(machine_, glyphs_);
  machine_.Out(0xA2, 0x4B);
  machine_.Out(0xA0, 0x14);
  EXPECT_EQ(machine_.graphics.rasterLinesPerPageLine(), 21);
  machine_.Out(0x68, 0x09);
  EXPECT_TRUE(machine_.graphics.repeatedLinesBlank());
  machine_.Out(0x68, 0x08);
  EXPECT_FALSE(machine_.graphics.repeatedLinesBlank());
}

TEST_F(IoMapTest, PortsNobodyAnswersReadAllOnes) {
  MachineDevices devices(machine_, glyphs_);
  for (uint16_t port : {0xA0, 0xA1, 0xA2, 0xA3, 0xA5, 0xA7, 0x68}) {
    EXPECT_EQ(machine_.In(port), 0xFF) << std::hex << port;
  }
}

TEST_F(IoMapTest, DevicesGoneLeaveAnOpenBus) {
  {
    MachineDevices devices(machine_, glyphs_);
    machine_.Out(0xA2, 0x4B);
    machine_.Out(0xA0, 0x03);
  }
  // The same selection that read a glyph byte above now meets no device. The screen belongs to the
  // machine and keeps the 3 + 1 = 4 lines set earlier.
  machine_.Out(0x68, 0x0B);
  machine_.Out(0xA1, 0x6D);
  machine_.Out(0xA3, 0x21);
  machine_.Out(0xA5, 0x20);
  EXPECT_EQ(machine_.In(0xA9), 0xFF);
  machine_.Out(0xA2, 0x4B);
  machine_.Out(0xA0, 0x14);
  EXPECT_EQ(machine_.graphics.rasterLinesPerPageLine(), 4);
}

}  // namespace
}  // namespace tfquiz
