// The error trap and the way out: the message for every error number on row 25, in
// red, the beep and the pause; the quit back to the standard display.

#include "program/error_trap.h"

#include <gtest/gtest.h>

#include "host/text/text_dump.h"
#include "machine/run_time_error.h"
#include "support/timeline_host.h"

namespace tfquiz {
namespace {

using testing::TimelineEntry;

const char kFileNotFound[] = "このファイルはディスク上にありません。";
const char kBadFileName[] = "ファイル名の指定が間違っています。";
const char kDriveUnavailable[] = "このディスクドライブは使用できません。";
const char kNoDisk[] = "ドライブにディスクが入っていません。";
const char kBadPath[] = "パス名が不適切です。";
const char kUnprintable[] = "Ｕｎｐｒｉｎｔａｂｌｅ　ｅｒｒｏｒ";

// The characters that columns first to last of a row show, as UTF-8.
std::string Columns(const TextScreen& screen, int row, int first, int last) {
  std::string shown;
  for (int column = first; column <= last; ++column) shown += CellUtf8(screen.cell(row, column));
  return shown;
}

// A machine as a test leaves it: the window at rows 1 to 24, text on its rows, the file
// line and the stop hint on row 25, the beeper quiet, the clock at 10 s.
struct TrapRig {
  TrapRig() {
    machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
    machine.PlayMusic("MB");
    machine.SetTextWindow(1, 24);
    for (int row = 1; row <= 24; ++row) {
      machine.MoveCursor(row, 1);
      machine.PrintText("row " + std::to_string(row));
    }
    machine.SetTextColor(6);
    machine.MoveCursor(25, 3);
    machine.PrintText("\x83\x74\x83\x40\x83\x43\x83\x8B\x81\x46TF.QST");  // ファイル：
    machine.SetTextColor(2);
    machine.MoveCursor(25, 64);
    machine.PrintText("[ESC]/[E]\x81\x46\x92\x86\x8E\x7E");  // ：中止
    machine.SetTextColor(7);
    machine.MoveCursor(12, 5);
    host.SetNow(10 * kNsPerSecond);
    host.Record(machine);
  }

  testing::TimelineHost host;
  Machine machine{host};
  Program program{machine};
};

TEST(ErrorTrap, EveryErrorNumberGetsItsMessageInRedFromColumn41OfRow25) {
  struct Case {
    int16_t number;
    const char* message;
    int columns;  // as many as its Shift-JIS bytes
  } cases[] = {
      {53, kFileNotFound, 38},
      {54, kBadFileName, 34},
      {64, kBadFileName, 34},
      {68, kDriveUnavailable, 38},
      {71, kNoDisk, 36},
      {75, kBadPath, 20},
      {76, kBadPath, 20},
      {5, kUnprintable, 34},
      {6, kUnprintable, 34},
      {7, kUnprintable, 34},
      {11, kUnprintable, 34},
      {14, kUnprintable, 34},
      {52, kUnprintable, 34},
      {57, kUnprintable, 34},
      {62, kUnprintable, 34},
      {70, kUnprintable, 34},
      {72, kUnprintable, 34},
      // Raised by the loader's number reading, but not in the trap's own list.
      {13, kUnprintable, 34},
      // Numbers that nothing in the program raises.
      {1, kUnprintable, 34},
      {255, kUnprintable, 34},
  };
  const TrapRig before;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "error " << c.number);
    TrapRig rig;
    const TimeNs trappedAtNs = rig.host.Now();
    ErrorTrap(rig.program, c.number);
    rig.host.Collect();

    const TextScreen& text = rig.machine.text;
    const int last = 40 + c.columns;
    EXPECT_EQ(Columns(text, 25, 41, last), c.message);
    for (int column = 41; column <= last; ++column) {
      EXPECT_EQ(text.cell(25, column).color, 4) << "column " << column;
    }
    // The rest of row 25 is as it was: the file line, and whatever the message does
    // not cover of the stop hint.
    for (int column = 1; column <= 80; ++column) {
      if (column >= 41 && column <= last) continue;
      EXPECT_EQ(text.cell(25, column), before.machine.text.cell(25, column)) << "column " << column;
    }
    // The line end on row 25 scrolled the window's rows up by one, not the message.
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(RowUtf8(text, row), "row " + std::to_string(row + 1)) << "row " << row;
    }
    EXPECT_EQ(RowUtf8(text, 24), "");
    EXPECT_EQ(text.cursorRow(), 24);
    EXPECT_EQ(text.cursorColumn(), 1);
    EXPECT_EQ(text.color(), 4);

    // One beep at once on the quiet beeper, then the three-second pause from its end.
    std::vector<TimelineEntry> sounds, keyWaits;
    for (const TimelineEntry& entry : rig.host.timeline) {
      if (entry.kind == TimelineEntry::Kind::Sound) sounds.push_back(entry);
      if (entry.kind == TimelineEntry::Kind::KeyWait) keyWaits.push_back(entry);
    }
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound.kind, SoundKind::WarningBeep);
    EXPECT_EQ(sounds[0].sound.startNs, trappedAtNs);
    ASSERT_FALSE(keyWaits.empty());
    EXPECT_EQ(keyWaits[0].atNs, sounds[0].sound.endNs());
    EXPECT_EQ(keyWaits[0].deadlineNs, sounds[0].sound.endNs() + 3 * kNsPerSecond);
    EXPECT_EQ(rig.host.Now(), sounds[0].sound.endNs() + 3 * kNsPerSecond);
  }
}

TEST(ErrorTrap, AKeyEndsThePauseAndStaysWaiting) {
  TrapRig rig;
  rig.host.PressLater("x", 1);
  ErrorTrap(rig.program, 53);
  rig.host.Collect();
  TimeNs beepEndNs = 0;
  for (const TimelineEntry& entry : rig.host.timeline) {
    if (entry.kind == TimelineEntry::Kind::Sound) beepEndNs = entry.sound.endNs();
  }
  // The key comes 1 s after the trap: after the short beep, in the pause.
  ASSERT_GT(beepEndNs, 10 * kNsPerSecond);
  ASSERT_LT(beepEndNs, 11 * kNsPerSecond);
  EXPECT_EQ(rig.host.Now(), 11 * kNsPerSecond);
  EXPECT_EQ(rig.machine.PollKey(), "x");
}

TEST(QuitProgram, LeavesTheStandardDisplayClearedAndEndsWithStatus0) {
  TrapRig rig;
  Machine& machine = rig.machine;
  machine.SetPaletteEntry(0, 0x68B);
  machine.SetPaletteEntry(8, 0x000);
  machine.SetPaletteEntry(10, 0xBF4);
  machine.graphics.SetRasterLinesPerPageLine(21);
  machine.FillBox(0, 0, 639, 199, 10);
  int status = -1;
  try {
    QuitProgram(rig.program);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  const GraphicsScreen& graphics = machine.graphics;
  EXPECT_EQ(graphics.displayMode(), DisplayMode::Standard400);
  EXPECT_EQ(graphics.colorMode(), ColorMode::Digital8);
  EXPECT_EQ(graphics.pageHeight(), 400);
  // The palette as a mode change leaves it: blue bit 0, red bit 1, green bit 2 at
  // level 15 below entry 8, grey 7 at entry 8, level 10 above it (green, red, blue
  // from the most significant nibble).
  const uint16_t defaults[16] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                                 0x777, 0x00A, 0x0A0, 0x0AA, 0xA00, 0xA0A, 0xAA0, 0xAAA};
  for (int entry = 0; entry < 16; ++entry) {
    EXPECT_EQ(graphics.paletteEntry(entry), defaults[entry]) << "entry " << entry;
  }
  // Nothing left on the shown page or the text screen.
  const int page = graphics.displayedPage();
  EXPECT_EQ(page, graphics.activePage());
  int litPixels = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) litPixels += graphics.pixel(page, x, y) != 0;
  }
  EXPECT_EQ(litPixels, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowUtf8(machine.text, row), "") << row;
  EXPECT_EQ(machine.text.cursorRow(), 1);
  EXPECT_EQ(machine.text.cursorColumn(), 1);
}

}  // namespace
}  // namespace tfquiz
