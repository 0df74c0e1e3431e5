// The title and menu screen: the drawing, the key table, the file change and the
// closing effect, on a machine with its devices.

#include "program/title_menu.h"

#include <gtest/gtest.h>

#include "host/text/host_text.h"
#include "host/text/text_dump.h"
#include "machine/devices/io_map.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

constexpr char kTitle[] = "\x90\x5E\x8B\x55\x83\x60\x83\x83\x83\x93\x83\x76";  // 真偽チャンプ

class TitleMenuTest : public ::testing::Test {
 protected:
  TitleMenuTest() {
    machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
    machine.PlayMusic("MBT120L4O3");
    program.questionFilePath = "TF.QST";
  }
  std::string Row(int row) { return RowUtf8(machine.text, row); }
  int16_t Choose(std::initializer_list<const char*> keys) {
    for (const char* key : keys) host.PressLater(key);
    int16_t choice = 0;
    ShowTitleMenu(program, kTitle, choice);
    return choice;
  }

  testing::TestHost host;
  Machine machine{host};
  BlankGlyphs glyphs;
  MachineDevices devices{machine, glyphs};
  Program program{machine};
};

TEST_F(TitleMenuTest, KeyTableChoosesAndEchoes) {
  struct Case {
    const char* key;
    int16_t choice;
    const char* echo;
  } cases[] = {{"1", 1, "1"},
               {"2", 2, "2"},
               {"4", 4, "4"},
               {"\r", 1, "1"},
               {"q", 4, "4"},
               {"Q", 4, "4"},
               {"\x1B", 4, "4"},
               // Full-width digits, as an input method in full-width mode sends them.
               {"\x82\x50", 1, "1"},
               {"\x82\x51", 2, "2"},
               {"\x82\x53", 4, "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.echo);
    host.keys.clear();
    machine.SetTextWindow(1, 25);
    EXPECT_EQ(Choose({c.key}), c.choice);
    // The echo is at column 77 of row 23; the window is then cleared, so look at the
    // cursor's trail instead: the next line end left the cursor at row 1.
    EXPECT_EQ(machine.text.windowBottom(), 24);
    EXPECT_EQ(machine.text.cursorRow(), 1);
    EXPECT_FALSE(machine.text.cursorShown());
  }
}

TEST_F(TitleMenuTest, RefusedKeysAreIgnoredWithoutEcho) {
  // Double-byte keys are one key each, and only full-width 1 to 4 mean anything:
  // the trail byte of Ｒ is "q", that of ０ "O", that of Ｑ "p".
  for (const char* refused : {"0", "5", "9", "a", "E", " ", "\x08", "\x1E", "\x82\x71", "\x82\x4F",
                              "\x82\x54", "\x82\x70", "\x82\xA0", "\x81\x40"}) {
    SCOPED_TRACE(refused);
    host.keys.clear();
    int echoes = 0;
    host.onKeyPressed = [&] {
      // Whenever a key is taken the menu line's column 77 is still blank.
      if (machine.text.cell(23, 77).first != ' ') ++echoes;
    };
    EXPECT_EQ(Choose({refused, "2"}), 2);
    EXPECT_EQ(echoes, 0);
  }
}

TEST_F(TitleMenuTest, FullWidthThreeChangesTheFileAndEchoesThree) {
  host.PressLater("\x82\x52");  // ３
  bool echoed = false;
  host.onKeyPressed = [&] {
    if (host.keys.size() == 2) echoed = machine.text.cell(23, 77).first == '3';
  };
  host.PressLater("A");
  host.PressLater("\r");
  host.PressLater("4");
  EXPECT_EQ(Choose({}), 4);
  EXPECT_TRUE(echoed);
  EXPECT_EQ(program.questionFilePath, "A");
}

TEST_F(TitleMenuTest, ScreenTextColoursAndCursorBeforeTheChoice) {
  host.onKeyPressed = [&] {
    if (!host.keys.empty()) return;
    EXPECT_EQ(Row(1), std::string(22, ' ') + "Ｑ．Ｚ．Ｘ．　Ｗｏｒｋｓｈｏｐ  2000");
    EXPECT_EQ(Row(23),
              "  選択　([1]：総合テスト [2]：ランダムテスト [3]：ファイル変更 [4]：終了) ：");
    EXPECT_EQ(Row(25), "  ファイル：TF.QST");
    EXPECT_EQ(machine.text.cell(1, 23).color, 4);
    EXPECT_EQ(machine.text.cell(1, 27).color, 2);
    EXPECT_EQ(machine.text.cell(1, 31).color, 1);
    EXPECT_EQ(machine.text.cell(1, 35).color, 7);
    EXPECT_EQ(machine.text.cell(23, 3).color, 7);
    EXPECT_EQ(machine.text.cell(25, 3).color, 6);
    EXPECT_EQ(machine.text.cursorRow(), 23);
    EXPECT_EQ(machine.text.cursorColumn(), 77);
    EXPECT_TRUE(machine.text.cursorShown());
    EXPECT_EQ(machine.graphics.displayedPage(), 0);
    EXPECT_EQ(machine.graphics.rasterLinesPerPageLine(), 21);
    EXPECT_FALSE(machine.graphics.repeatedLinesBlank());
  };
  EXPECT_EQ(Choose({"4"}), 4);
  // Quitting plays no tone and leaves the banner stretched.
  EXPECT_EQ(machine.sound.EndNs(), 0);
  EXPECT_EQ(machine.graphics.rasterLinesPerPageLine(), 21);
}

TEST_F(TitleMenuTest, ClosingEffectStepsTheControllerWith1000FallingTones) {
  machine.ports.EnableLog(true);
  host.KeepSoundLog(true);
  EXPECT_EQ(Choose({"1"}), 1);
  std::vector<int> csrform;
  std::vector<PortAccess> log = machine.ports.TakeLog();
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i] == PortAccess{PortAccess::Direction::Out, 0xA2, 0x4B} && log[i + 1].port == 0xA0) {
      csrform.push_back(log[i + 1].value);
    }
  }
  std::vector<int> expected = {20};
  for (int n = 20; n >= 1; --n) expected.push_back(n);
  EXPECT_EQ(csrform, expected);
  std::vector<SoundEvent> tones = host.TakeSoundLog();
  ASSERT_EQ(tones.size(), 1000u);
  for (size_t i = 0; i < tones.size(); ++i)
    EXPECT_EQ(tones[i].frequencyHz, 1050.0 - static_cast<double>(i));
  EXPECT_NEAR(NsToSeconds(tones.back().endNs() - tones.front().startNs), 1000.0 / 600, 1e-5);
  EXPECT_EQ(machine.graphics.rasterLinesPerPageLine(), 2);
  EXPECT_EQ(Row(25), "  ファイル：TF.QST");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(TitleMenuTest, FileChangeTakesTheTypedNameAndShowsItWith20Blanks) {
  struct Case {
    std::vector<const char*> typed;
    std::string expectedPath;
  } cases[] = {
      // A "Q" typed into the line editor is part of the name, not the menu's quit.
      {{"M", "A", "T", "H", ".", "Q", "\r"}, "MATH.Q"},
      {{"\r"}, "TF.QST"},
      {{" ", " ", "\r"}, "TF.QST"},
      {{" ", "a", ".", "q", " ", "\r"}, "a.q"},
      {{"\"", "a", ",", "b", "\"", "\r"}, "a,b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedPath);
    program.questionFilePath = "TF.QST";
    host.keys.clear();
    host.PressLater("3");
    for (const char* key : c.typed) host.PressLater(key);
    bool checked = false;
    host.onKeyPressed = [&] {
      if (!host.keys.empty()) return;  // only at the final choice
      EXPECT_EQ(Row(25), "  ファイル：" + c.expectedPath);
      EXPECT_EQ(machine.text.cell(25, 13 + static_cast<int>(c.expectedPath.size())).color, 6);
      EXPECT_EQ(machine.text.cell(23, 77).first, ' ');
      EXPECT_EQ(machine.text.cursorRow(), 23);
      EXPECT_EQ(machine.text.cursorColumn(), 77);
      EXPECT_TRUE(machine.text.cursorShown());
      checked = true;
    };
    host.PressLater("4");
    int16_t choice = 0;
    machine.SetTextWindow(1, 25);
    ShowTitleMenu(program, kTitle, choice);
    EXPECT_TRUE(checked);
    EXPECT_EQ(program.questionFilePath, c.expectedPath);
  }
}

TEST_F(TitleMenuTest, ShorterNameBlanksWhatTheOldOneCoveredUpToColumn80) {
  struct Case {
    size_t oldPathBytes;
    std::string typed;
  } cases[] = {
      {35, "AB"},                  // the old name ends 13 columns behind the new name's 20 blanks
      {67, "AB"},                  // it ends in column 79
      {68, "AB"},                  // it fills the row
      {68, ""},                    // an empty answer keeps the old name, and 20 blanks would scroll
      {6, std::string(48, 'N')},   // 20 blanks fill column 80
      {6, std::string(50, 'N')},   // 20 blanks would go past it
      {68, std::string(68, 'N')},  // the new name fills the row: no blank behind it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.oldPathBytes << " " << c.typed.size());
    // A path of that many bytes ending in a letter that shows where it ends.
    program.questionFilePath = std::string(c.oldPathBytes - 1, 'P') + "T";
    std::string expectedPath = c.typed.empty() ? program.questionFilePath : c.typed;
    host.keys.clear();
    host.PressLater("3");
    for (char key : c.typed) host.PressLater(std::string(1, key));
    host.PressLater("\r");
    bool checked = false;
    host.onKeyPressed = [&] {
      if (!host.keys.empty()) return;  // only at the final choice
      EXPECT_EQ(machine.text.scrollCount(), 0u);
      EXPECT_EQ(Row(1), std::string(22, ' ') + "Ｑ．Ｚ．Ｘ．　Ｗｏｒｋｓｈｏｐ  2000");
      // Columns 13 to 80: the name, then blanks; nothing of the old name.
      for (int column = 13; column <= 80; ++column) {
        size_t index = static_cast<size_t>(column - 13);
        char shown = index < expectedPath.size() ? expectedPath[index] : ' ';
        EXPECT_EQ(machine.text.cell(25, column).first, static_cast<uint8_t>(shown)) << column;
      }
      checked = true;
    };
    host.PressLater("4");
    int16_t choice = 0;
    machine.SetTextWindow(1, 25);
    machine.text.Clear(0);
    ShowTitleMenu(program, kTitle, choice);
    EXPECT_TRUE(checked);
    EXPECT_EQ(program.questionFilePath, expectedPath);
  }
}

}  // namespace
}  // namespace tfquiz
