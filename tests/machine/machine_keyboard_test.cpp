// The keyboard buffer and the keyboard services: polling, waiting for a key, the
// timed pause and the edited input line.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/keyboard_queue.h"
#include "machine/machine.h"
#include "support/cursor_position.h"
#include "support/screen_rows.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

using testing::OutOfKeys;
using testing::TestHost;

// あ, い
constexpr char kA[] = "\x82\xA0";
constexpr char kI[] = "\x82\xA2";
// 再入力してください
constexpr char kRedoMessage[] =
    "\x8D\xC4\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// Presses each key in turn, each at the machine's next wait for a key.
void PressKeys(TestHost& host, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) host.PressLater(key);
}

// Presses each byte of an ASCII text as a key, then Enter.
void TypeLine(TestHost& host, const std::string& line) {
  // One press per byte suits ASCII only; a double-byte character would arrive as two presses, so
  // such lines go through PressKeys.
  for (char byte : line) host.PressLater(std::string(1, byte));
  host.PressLater("\r");
}

using testing::CursorOf;
using testing::CursorPosition;

// ---- the keyboard buffer ----

TEST(KeyboardQueueTest, KeysComeOutInOrderDoubleByteKeysWhole) {
  KeyboardQueue keyboard;
  keyboard.Press("1");
  keyboard.Press(kA);
  keyboard.Press("\x1B");
  EXPECT_EQ(keyboard.TakeKey(), "1");
  EXPECT_EQ(keyboard.TakeKey(), kA);
  EXPECT_EQ(keyboard.TakeKey(), "\x1B");
  EXPECT_TRUE(keyboard.empty());
  // Taking from an empty buffer gives an empty string and does not wait.
  EXPECT_EQ(keyboard.TakeKey(), "");
}

TEST(KeyboardQueueTest, TakeByteSplitsADoubleByteKey) {
  KeyboardQueue keyboard;
  keyboard.Press(kA);
  EXPECT_EQ(keyboard.TakeByte(), 0x82);
  // The trail byte stays behind as waiting input, so the buffer is not empty until it is taken as
  // well.
  EXPECT_FALSE(keyboard.empty());
  EXPECT_EQ(keyboard.TakeByte(), 0xA0);
  EXPECT_TRUE(keyboard.empty());
}

TEST(KeyboardQueueTest, LeadByteTakesTheNextWaitingByteOrStandsAlone) {
  KeyboardQueue keyboard;
  keyboard.Press("\x82");
  EXPECT_EQ(keyboard.TakeKey(), "\x82");
  // The buffer joins bytes, not presses: 0x41 can be a trail byte, so the lone lead byte and the
  // "A" pressed after it come out as one key.
  keyboard.Press("\x82");
  keyboard.Press("A");
  EXPECT_EQ(keyboard.TakeKey(),
            "\x82"
            "A");
  // Half-width katakana and bytes that lead nothing are keys of one byte.
  keyboard.Press("\xB1");
  keyboard.Press("\xA0");
  EXPECT_EQ(keyboard.TakeKey(), "\xB1");
  EXPECT_EQ(keyboard.TakeKey(), "\xA0");
}

TEST(KeyboardQueueTest, KeysBeyondTheCapacityAreDroppedWhole) {
  KeyboardQueue keyboard;
  // Leaves exactly one byte free. The double-byte key is then dropped whole instead of leaving
  // half a character behind, and "y" can still take the last place.
  for (size_t i = 0; i + 1 < KeyboardQueue::kCapacityBytes; ++i) keyboard.Press("x");
  keyboard.Press(kA);   // would need 2 bytes, 1 is free
  keyboard.Press("y");  // fits exactly
  keyboard.Press("z");  // full
  std::string taken;
  while (!keyboard.empty()) taken += keyboard.TakeKey();
  EXPECT_EQ(taken, std::string(KeyboardQueue::kCapacityBytes - 1, 'x') + "y");
}

TEST(KeyboardQueueTest, PressCountCountsEveryPressEvenALostOne) {
  KeyboardQueue keyboard;
  EXPECT_EQ(keyboard.pressCount(), 0u);
  keyboard.Press(kA);
  EXPECT_EQ(keyboard.pressCount(), 1u);
  keyboard.TakeKey();
  EXPECT_EQ(keyboard.pressCount(), 1u);
  // The buffer was emptied before, so the last three of these presses find it full and are lost,
  // yet they count.
  for (size_t i = 0; i < KeyboardQueue::kCapacityBytes + 3; ++i) keyboard.Press("x");
  EXPECT_EQ(keyboard.pressCount(), 1u + KeyboardQueue::kCapacityBytes + 3);
  // An empty key is no press and leaves the count alone.
  keyboard.Press("");
  EXPECT_EQ(keyboard.pressCount(), 1u + KeyboardQueue::kCapacityBytes + 3);
}

// ---- PollKey and WaitKey ----

class KeyboardServicesTest : public ::testing::Test {
 protected:
  TestHost host;
  Machine machine{host};
};

TEST_F(KeyboardServicesTest, PollKeyNeverWaits) {
  // PressLater only schedules the key with the host, which delivers it while the machine waits.
  // PollKey does not let the host run, so the key is not seen and the clock stays at 0.
  host.PressLater("1");
  EXPECT_EQ(machine.PollKey(), "");
  EXPECT_EQ(host.pumpCount, 0);
  EXPECT_EQ(host.Now(), 0);
}

TEST_F(KeyboardServicesTest, PollKeyTakesAWaitingKeyWholeWithoutEcho) {
  machine.keyboard.Press(kA);
  machine.keyboard.Press("2");
  EXPECT_EQ(machine.PollKey(), kA);
  EXPECT_EQ(machine.PollKey(), "2");
  EXPECT_EQ(machine.PollKey(), "");
  // Neither key was echoed, and the cursor has not moved.
  EXPECT_EQ(RowText(machine.text, 1), "");
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{1, 1}));
}

TEST_F(KeyboardServicesTest, WaitKeyWaitsForAKeyAndGivesOneByte) {
  host.PressLater("\r", 0.5);
  EXPECT_EQ(machine.WaitKey(), 13);
  // The time is the test host's own clock, so it matches the key's delay exactly and the test does
  // not really wait.
  EXPECT_EQ(host.Now(), SecondsToNs(0.5));
  EXPECT_EQ(RowText(machine.text, 1), "");
}

TEST_F(KeyboardServicesTest, WaitKeyGivesADoubleByteKeyAsTwoBytesWithoutASecondWait) {
  host.PressLater(kA);
  EXPECT_EQ(machine.WaitKey(), 0x82);
  // The count is taken after the first byte: the trail byte is already in the buffer, so the
  // second call must return without turning to the host again.
  int pumps = host.pumpCount;
  EXPECT_EQ(machine.WaitKey(), 0xA0);
  EXPECT_EQ(host.pumpCount, pumps);
}

TEST_F(KeyboardServicesTest, WaitKeyTakesAKeyAlreadyWaitingAtOnce) {
  machine.keyboard.Press("\x1B");
  EXPECT_EQ(machine.WaitKey(), 27);
  EXPECT_EQ(host.pumpCount, 0);
}

TEST_F(KeyboardServicesTest, WaitKeyWaitsForeverWithoutAKey) {
  // No key is scheduled, so the wait can end only by the host's OutOfKeys, which makes an endless
  // wait testable.
  EXPECT_THROW(machine.WaitKey(), OutOfKeys);
}

TEST_F(KeyboardServicesTest, WaitWholeKeyWaitsAndTakesADoubleByteKeyWhole) {
  host.PressLater(kA, 0.5);
  EXPECT_EQ(machine.WaitWholeKey(), kA);
  EXPECT_EQ(host.Now(), SecondsToNs(0.5));
  EXPECT_TRUE(machine.keyboard.empty());
  EXPECT_EQ(RowText(machine.text, 1), "");
}

TEST_F(KeyboardServicesTest, WaitWholeKeyTakesWaitingKeysOneAtATimeAtOnce) {
  machine.keyboard.Press("\x1B");
  machine.keyboard.Press(kI);
  machine.keyboard.Press("q");
  EXPECT_EQ(machine.WaitWholeKey(), "\x1B");
  EXPECT_EQ(machine.WaitWholeKey(), kI);
  EXPECT_EQ(machine.WaitWholeKey(), "q");
  EXPECT_EQ(host.pumpCount, 0);
  // With the three keys taken, a fourth call has to wait, and no key will come.
  EXPECT_THROW(machine.WaitWholeKey(), OutOfKeys);
}

// ---- Pause ----

TEST_F(KeyboardServicesTest, PauseTimesOutWithoutAKey) {
  machine.Pause(3);
  EXPECT_EQ(host.Now(), SecondsToNs(3));
  EXPECT_TRUE(machine.keyboard.empty());
}

TEST_F(KeyboardServicesTest, PauseEndsOnAKeyPressedDuringItAndTheKeyStaysWaiting) {
  host.PressLater("E", 1.25);
  machine.Pause(3);
  EXPECT_EQ(host.Now(), SecondsToNs(1.25));
  // The key that ended the pause is not used up by it; the next poll still gets it.
  EXPECT_EQ(machine.PollKey(), "E");
}

// Pause has to watch for new presses. Ending as soon as the buffer holds something would return at
// 0 here instead of after 3 seconds.
TEST_F(KeyboardServicesTest, PauseIsNotEndedByKeysAlreadyWaiting) {
  machine.keyboard.Press("1");
  machine.keyboard.Press(kA);
  machine.Pause(3);
  EXPECT_EQ(host.Now(), SecondsToNs(3));
  EXPECT_EQ(machine.PollKey(), "1");
  EXPECT_EQ(machine.PollKey(), kA);
}

TEST_F(KeyboardServicesTest, PauseEndedByAKeyBehindKeysAlreadyWaiting) {
  machine.keyboard.Press("1");
  // The new key ends the pause after 2 of the 60 seconds, though it lines up behind the "1" and is
  // taken second.
  host.PressLater("\x1B", 2);
  machine.Pause(60);
  EXPECT_EQ(host.Now(), SecondsToNs(2));
  EXPECT_EQ(machine.PollKey(), "1");
  EXPECT_EQ(machine.PollKey(), "\x1B");
}

TEST_F(KeyboardServicesTest, KeyDueAfterThePauseIsNotPressedDuringIt) {
  host.PressLater("x", 5);
  machine.Pause(3);
  EXPECT_EQ(host.Now(), SecondsToNs(3));
  EXPECT_TRUE(machine.keyboard.empty());
  // The key is still with the host, so the pause did not deliver it early.
  EXPECT_EQ(host.keys.size(), 1u);
}

// Zero and negative times return before the host gets a turn: the key due at once is still
// undelivered and the clock has not moved.
TEST_F(KeyboardServicesTest, PauseOfNoTimeReturnsAtOnce) {
  host.PressLater("x");
  machine.Pause(0);
  machine.Pause(-1);
  EXPECT_EQ(host.Now(), 0);
  EXPECT_EQ(host.keys.size(), 1u);
}

// The first pause ends with the key at 1 second. That key is still waiting when the second begins
// and does not cut it short, so the clock reads 1 + 3 = 4.
TEST_F(KeyboardServicesTest, PausesFollowOneAnother) {
  host.PressLater("a", 1);
  machine.Pause(3);
  machine.Pause(3);
  EXPECT_EQ(host.Now(), SecondsToNs(4));
  EXPECT_EQ(machine.PollKey(), "a");
}

// ---- ReadLine ----

// The file line of the menu: window 1-24, input at row 25, column 13.
class ReadLineTest : public KeyboardServicesTest {
 protected:
  // Row 25 lies below the window, so the input line itself does not scroll, while a wrap or line
  // end from it continues on row 24.
  void SetUp() override {
    machine.text.SetTextWindow(1, 24);
    machine.text.MoveCursor(25, 13);
  }
};

TEST_F(ReadLineTest, EchoesAtTheCursorInTheCurrentColorWithoutALineEnd) {
  machine.text.SetTextColor(22);
  TypeLine(host, "ab");
  EXPECT_EQ(machine.ReadLine(), "ab");
  EXPECT_EQ(RowText(machine.text, 25), std::string(12, ' ') + "ab");
  EXPECT_EQ(machine.text.cell(25, 13).color, 22);
  EXPECT_EQ(machine.text.cell(25, 14).color, 22);
  // Two characters from column 13 leave the cursor at 15 on the same row; Enter ends the reading
  // without moving it.
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{25, 15}));
}

TEST_F(ReadLineTest, DoubleByteCharactersAreReadAndEchoedWhole) {
  PressKeys(host, {"a", kA, kI, "\r"});
  EXPECT_EQ(machine.ReadLine(), std::string("a") + kA + kI);
  EXPECT_EQ(RowText(machine.text, 25), std::string(12, ' ') + "a" + kA + kI);
  // One single and two double-byte characters take 1 + 2 + 2 = 5 cells, from column 13 to 18.
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{25, 18}));
}

TEST_F(ReadLineTest, TheHostKnowsALineIsReadFromItsFirstKeyToItsEnter) {
  // The callback notes the host's reading flag at every key press.
  std::vector<bool> readingAtKeys;
  host.onKeyPressed = [&] { readingAtKeys.push_back(host.readingLine); };
  // A refused line and the one read after it are one reading.
  TypeLine(host, "a,b");
  TypeLine(host, "c");
  EXPECT_EQ(machine.ReadLine(), "c");
  EXPECT_FALSE(host.readingLine);
  host.PressLater("1");
  machine.WaitKey();
  // The six true values are "a,b" and "c" with their Enters, so the flag does not drop at the
  // refusal. The false one is the "1" taken by WaitKey, which reads no line.
  EXPECT_EQ(readingAtKeys, (std::vector<bool>{true, true, true, true, true, true, false}));
}

TEST_F(ReadLineTest, CursorIsShownWhileWaitingAndGivenBackAfterwards) {
  std::vector<bool> shownAtKeys;
  host.onKeyPressed = [&] { shownAtKeys.push_back(machine.text.cursorShown()); };
  // Starting from a hidden cursor proves that ReadLine shows it: both "x" and Enter must find it
  // visible.
  machine.text.SetCursorVisibility(CursorVisibility::Hidden);
  TypeLine(host, "x");
  machine.ReadLine();
  EXPECT_EQ(shownAtKeys, (std::vector<bool>{true, true}));
  EXPECT_FALSE(machine.text.cursorShown());

  // The second round starts with the cursor shown, since hiding it after every line would also
  // pass the first round.
  machine.text.SetCursorVisibility(CursorVisibility::Shown);
  TypeLine(host, "y");
  machine.ReadLine();
  EXPECT_TRUE(machine.text.cursorShown());
}

TEST_F(ReadLineTest, CursorVisibilityIsGivenBackWhenTheWaitIsAbandoned) {
  host.PressLater("x");
  // No Enter follows the "x", so the call is left by an exception. The visibility has to be given
  // back on that way out too, not just after a finished line.
  EXPECT_THROW(machine.ReadLine(), OutOfKeys);
  EXPECT_FALSE(machine.text.cursorShown());
}

// Erasing: Backspace and Delete take the last character back, both cells of a
// double-byte one, across the wrap at column 80 and after the echo scrolled the window.
struct EraseCase {
  const char* name;
  int windowBottom;
  int startRow, startColumn;
  std::string shownBefore;  // printed at the start, then overwritten by the line
  std::vector<std::string> keys;
  std::string line;
  std::map<int, std::string> rows;  // row -> its text afterwards
  CursorPosition cursor;
};

TEST_F(ReadLineTest, ErasingTakesTheLastCharacterBack) {
  // In the fifth case only column 80 is free, so the two-cell character goes to row 4, and erasing
  // it must bring the cursor back to row 3. In the last, "abc" fills columns 78 to 80 and "x"
  // scrolls it up to row 24; three erasures leave "a", and "d" goes into column 79.
  const EraseCase cases[] = {
      {"double_byte_whole",
       24,
       25,
       13,
       "",
       {"a", kA, "\b", "b", "\r"},
       "ab",
       {{25, std::string(12, ' ') + "ab"}},
       {25, 15}},
      {"delete_as_backspace",
       24,
       25,
       13,
       "",
       {"a", "b", "\x7F", "\x7F", "c", "\r"},
       "c",
       {{25, std::string(12, ' ') + "c"}},
       {25, 14}},
      {"nothing_on_an_empty_line",
       24,
       25,
       13,
       "path",
       {"\b", "\b", "\r"},
       "",
       {{25, std::string(12, ' ') + "path"}},
       {25, 13}},
      {"the_wrap_at_column_80",
       25,
       3,
       79,
       "",
       {"a", "b", "\b", "\b", "\r"},
       "",
       {{3, ""}},
       {3, 79}},
      {"double_byte_moved_to_the_next_row",
       25,
       3,
       80,
       "",
       {kA, "\b", "z", "\r"},
       "z",
       {{3, std::string(79, ' ') + "z"}, {4, ""}},
       {3, 80}},
      // "x", the first character past column 80, scrolls the window.
      {"after_the_echo_scrolled",
       25,
       25,
       78,
       "",
       {"a", "b", "c", "x", "\b", "\b", "\b", "d", "\r"},
       "ad",
       {{24, std::string(77, ' ') + "ad"}, {25, ""}},
       {24, 80}},
  };
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one machine and host, so the screen is reset and leftover keys are dropped,
    // or a failed case would spoil the next.
    machine.text.Reset();
    machine.text.SetTextWindow(1, c.windowBottom);
    machine.text.MoveCursor(c.startRow, c.startColumn);
    machine.text.PrintText(c.shownBefore);
    // Printing moved the cursor, and the line must start over the shown text, not behind it.
    machine.text.MoveCursor(c.startRow, c.startColumn);
    host.keys.clear();
    PressKeys(host, c.keys);
    EXPECT_EQ(machine.ReadLine(), c.line);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(RowText(machine.text, row), text) << row;
    EXPECT_EQ(CursorOf(machine.text), c.cursor);
    // None of the cases ends with a double-byte character on the cursor's row, so a right half
    // found there can only be a remnant of an erased one.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_NE(machine.text.cell(c.cursor.row, column).part, CellPart::Right)
          << "no half of an erased double-byte character is left, column " << column;
    }
  }
}

TEST_F(ReadLineTest, TypedTextOverwritesWhatTheRowShowed) {
  machine.text.PrintText("OLD.QST");
  machine.text.MoveCursor(25, 13);
  TypeLine(host, "NEW");
  EXPECT_EQ(machine.ReadLine(), "NEW");
  // Only the typed columns change, so the row shows "NEW.QST" while the line read is just "NEW":
  // the result comes from the keys, not from the screen.
  EXPECT_EQ(RowText(machine.text, 25), std::string(12, ' ') + "NEW.QST");
}

// Escape, Tab and the other control bytes neither enter the line nor move the cursor, so Tab does
// not turn into blanks.
TEST_F(ReadLineTest, ControlBytesAreIgnored) {
  PressKeys(host, {"a", "\x1B", "\t", "\x01", "\x1F", "b", "\r"});
  EXPECT_EQ(machine.ReadLine(), "ab");
  EXPECT_EQ(RowText(machine.text, 25), std::string(12, ' ') + "ab");
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{25, 15}));
}

TEST_F(ReadLineTest, TakesAtMost255Bytes) {
  // Setting the window also takes the cursor from row 25 to row 1, column 1, where the line
  // starts.
  machine.text.SetTextWindow(1, 25);
  std::vector<std::string> keys(254, "x");
  // At 254 bytes the two-byte key is refused whole, but one byte is still free for "y". That makes
  // 255, so "z" is refused, while Enter still ends the line.
  keys.push_back(kA);  // would make 256
  keys.push_back("y");
  keys.push_back("z");
  keys.push_back("\r");
  PressKeys(host, keys);
  EXPECT_EQ(machine.ReadLine(), std::string(254, 'x') + "y");
  // The ignored keys left no trace: 255 cells from row 1, column 1.
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{4, 16}));
  // 255 cells are three rows of 80 and 15 more, so row 4 holds 14 of the "x" and the "y".
  EXPECT_EQ(RowText(machine.text, 4), std::string(14, 'x') + "y");
}

TEST_F(ReadLineTest, ErasingAtTheLimitMakesRoomAgain) {
  machine.text.SetTextWindow(1, 25);
  std::vector<std::string> keys(255, "x");
  // The erasure brings 255 down to 254, which leaves room for "y" but not for a character of two
  // bytes.
  keys.push_back("\b");
  keys.push_back(kA);  // 256 again: still ignored
  keys.push_back("y");
  keys.push_back("\r");
  PressKeys(host, keys);
  EXPECT_EQ(machine.ReadLine(), std::string(254, 'x') + "y");
}

TEST_F(ReadLineTest, BackspaceBackOverTheWrapOfRow25) {
  // "b" fills column 80 of row 25 and "x" goes on at the window's bottom row; erasing
  // "x" leaves the cursor there, in front of the wrap.
  machine.text.MoveCursor(25, 79);
  PressKeys(host, {"a", "b", "x", "\b"});
  // The callback runs when a key is pressed, before ReadLine acts on it, so it sees the cursor as
  // the previous key left it. It must be set before ReadLine starts.
  host.onKeyPressed = [&] {
    // Two keys left means "c" and Enter are still to come.
    if (host.keys.size() == 2) {  // the second Backspace has just been pressed
      EXPECT_EQ(CursorOf(machine.text), (CursorPosition{24, 1}));
    }
  };
  PressKeys(host, {"\b", "c", "\r"});
  EXPECT_EQ(machine.ReadLine(), "ac");
  EXPECT_EQ(RowText(machine.text, 25), std::string(78, ' ') + "ac");
  EXPECT_EQ(RowText(machine.text, 24), "");
  // "c" fills column 80 again; the cursor waits behind it.
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{25, 80}));
}

struct FieldCase {
  const char* name;
  std::string typed;
  std::optional<std::string> field;  // nothing: the line is refused
};

TEST_F(ReadLineTest, LineIsTakenAsOneStringField) {
  // Blanks around the field go first. A quote then counts only as the first character: it protects
  // commas and blanks up to the closing quote, or to the end of the line if there is none. Behind
  // a closing quote only blanks may follow. Thus two blanks, a quoted "  x " and two blanks again
  // give "  x " with its own blanks kept.
  const FieldCase cases[] = {
      {"plain", "TF.QST", "TF.QST"},
      {"empty", "", ""},
      {"blanks only", "    ", ""},
      {"blanks around dropped", "  A:\\Q.QST  ", "A:\\Q.QST"},
      {"inner blanks kept", " my file ", "my file"},
      {"quoted", "\"TF.QST\"", "TF.QST"},
      {"quotes hold commas", "\"a,b\"", "a,b"},
      {"quotes keep blanks", "  \"  x \"  ", "  x "},
      {"quote not closed", "\"abc, d", "abc, d"},
      {"empty quotes", "\"\"", ""},
      {"quote inside an unquoted text is kept", "a\"b", "a\"b"},
      {"unquoted comma", "a,b", std::nullopt},
      {"comma alone", ",", std::nullopt},
      {"trailing comma", "abc,", std::nullopt},
      {"text after the closing quote", "\"a\"b", std::nullopt},
      {"comma after the closing quote", "\"a\",b", std::nullopt},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host and machine for each case keep keys that one case leaves unread from feeding
    // the next.
    TestHost caseHost;
    Machine caseMachine(caseHost);
    caseMachine.text.SetTextWindow(1, 24);
    caseMachine.text.MoveCursor(25, 13);
    TypeLine(caseHost, c.typed);
    // A refused line makes ReadLine start over, so a second line must be ready or the keys would
    // run out. Getting "again" back shows the first was refused.
    if (!c.field) TypeLine(caseHost, "again");
    EXPECT_EQ(caseMachine.ReadLine(), c.field.value_or("again"));
    // An expected refusal that did not happen would leave the second line's keys here.
    EXPECT_TRUE(caseHost.keys.empty());
  }
}

TEST_F(ReadLineTest, DoubleByteTextIsTrimmedAndQuotedByBytes) {
  // The outer blanks and the quotes go, while the comma between the two characters is kept because
  // it is quoted.
  PressKeys(host, {" ", "\"", kA, ",", kI, "\"", " ", "\r"});
  EXPECT_EQ(machine.ReadLine(), std::string(kA) + "," + kI);
}

// The refused line stays; a line end, the message, and the new line starts under it.
TEST_F(ReadLineTest, RefusedLineGetsTheMessageAndIsReadAgain) {
  machine.text.MoveCursor(25, 1);
  machine.text.PrintText("row25");
  machine.text.MoveCursor(3, 1);
  // This text marks the scrolling: each scroll of the window lifts it one row, from 3 to 1 after
  // two. "row25" stands outside the window and must stay.
  machine.text.PrintText("row3");
  machine.text.MoveCursor(25, 13);
  TypeLine(host, "a,b");
  TypeLine(host, "c");
  EXPECT_EQ(machine.ReadLine(), "c");
  // Two line ends from row 25 below the window: the window scrolled twice.
  EXPECT_EQ(RowText(machine.text, 1), "row3");
  // The first line end puts the message on row 24, and the second scrolls it to 23 and frees row
  // 24 for the new line.
  EXPECT_EQ(RowText(machine.text, 23), kRedoMessage);
  EXPECT_EQ(RowText(machine.text, 24), "c");
  EXPECT_EQ(RowText(machine.text, 25), "row25" + std::string(7, ' ') + "a,b");
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{24, 2}));
}

// Each refusal uses two rows, one for the line and one for the message, so the three lines stand
// on rows 1, 3 and 5.
TEST_F(ReadLineTest, RefusedAgainAndAgainUntilAcceptable) {
  machine.text.SetTextWindow(1, 25);
  machine.text.MoveCursor(1, 1);
  TypeLine(host, "1,2");
  TypeLine(host, "\"x\"y");
  TypeLine(host, "ok");
  EXPECT_EQ(machine.ReadLine(), "ok");
  EXPECT_EQ(RowText(machine.text, 1), "1,2");
  EXPECT_EQ(RowText(machine.text, 2), kRedoMessage);
  EXPECT_EQ(RowText(machine.text, 3), "\"x\"y");
  EXPECT_EQ(RowText(machine.text, 4), kRedoMessage);
  EXPECT_EQ(RowText(machine.text, 5), "ok");
}

TEST_F(ReadLineTest, EraseCannotReachTheRefusedLine) {
  machine.text.SetTextWindow(1, 25);
  machine.text.MoveCursor(1, 1);
  TypeLine(host, "a,b");
  // The new line is still empty when the two Backspaces come, so they have nothing to take back,
  // although the refused text is still on the screen.
  PressKeys(host, {"\b", "\b", "x", "\r"});
  EXPECT_EQ(machine.ReadLine(), "x");
  EXPECT_EQ(RowText(machine.text, 1), "a,b");
  EXPECT_EQ(RowText(machine.text, 3), "x");
}

}  // namespace
}  // namespace tfquiz
