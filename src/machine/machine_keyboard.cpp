// The keyboard services of the machine: polling, waiting for a key, the edited input
// line and the timed pause. Every wait goes through the host as a wait for a key.

#include <optional>
#include <vector>

#include "machine/key_codes.h"
#include "machine/machine.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr size_t kMaxLineBytes = 255;
// 再入力してください
constexpr char kRedoMessage[] =
    "\x8D\xC4\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// Shows the cursor for the time of the input and gives the caller back the
// visibility it had.
class CursorShownWhileEditing {
 public:
  explicit CursorShownWhileEditing(TextScreen& text)
      : text_(text),
        before_(text.cursorShown() ? CursorVisibility::Shown : CursorVisibility::Hidden) {
    text_.SetCursorVisibility(CursorVisibility::Shown);
  }
  ~CursorShownWhileEditing() { text_.SetCursorVisibility(before_); }
  CursorShownWhileEditing(const CursorShownWhileEditing&) = delete;
  CursorShownWhileEditing& operator=(const CursorShownWhileEditing&) = delete;

 private:
  TextScreen& text_;
  CursorVisibility before_;
};

// Tells the host that a line is being read, for as long as it is.
class LineInputToHost {
 public:
  explicit LineInputToHost(Host& host) : host_(host) { host_.LineInput(true); }
  ~LineInputToHost() { host_.LineInput(false); }
  LineInputToHost(const LineInputToHost&) = delete;
  LineInputToHost& operator=(const LineInputToHost&) = delete;

 private:
  Host& host_;
};

// One typed character and where the cursor stood before its echo, which is where
// the cursor goes back when it is erased.
struct EchoedCharacter {
  size_t byteCount;
  int row;
  int column;
};

// The echo of a character at the end of the window's bottom row scrolls the window:
// the echoes inside it move up with it, those on the bottom row below it stay.
void FollowScrolls(const TextScreen& text, uint64_t scrollsBefore,
                   std::vector<EchoedCharacter>& echoed) {
  const uint64_t scrolls = text.scrollCount() - scrollsBefore;
  for (EchoedCharacter& character : echoed) {
    if (character.row >= text.windowTop() && character.row <= text.windowBottom()) {
      character.row -= static_cast<int>(scrolls);
    }
  }
}

void EraseLastCharacter(TextScreen& text, std::string& line, std::vector<EchoedCharacter>& echoed) {
  EchoedCharacter last = echoed.back();
  echoed.pop_back();
  line.resize(line.size() - last.byteCount);
  if (last.row < text.windowTop()) {
    // Scrolled out of the window; only the part still on screen can go.
    last.row = text.windowTop();
    last.column = 1;
  }
  text.EraseFrom(last.row, last.column);
}

// Reads keys until Enter, echoing them at the cursor; the bytes typed, without Enter.
std::string EditLine(Machine& machine) {
  TextScreen& text = machine.text;
  std::string line;
  std::vector<EchoedCharacter> echoed;
  for (;;) {
    uint8_t byte = machine.WaitKey();
    if (byte == machine_key::kEnter) return line;
    if (byte == machine_key::kBackspace || byte == machine_key::kDelete) {
      if (!echoed.empty()) EraseLastCharacter(text, line, echoed);
      continue;
    }
    if (byte < 0x20) continue;
    std::string character(1, static_cast<char>(byte));
    if (IsLeadByte(byte)) character.push_back(static_cast<char>(machine.WaitKey()));
    if (line.size() + character.size() > kMaxLineBytes) continue;

    // After an echo in column 80 the next one begins in the next row.
    uint64_t scrollsBefore = text.scrollCount();
    text.TakeWaitingWrap();
    FollowScrolls(text, scrollsBefore, echoed);
    echoed.push_back({character.size(), text.cursorRow(), text.cursorColumn()});
    scrollsBefore = text.scrollCount();
    text.PrintText(character);
    FollowScrolls(text, scrollsBefore, echoed);
    line += character;
  }
}

// The line as one string field: blanks around it dropped, or the bytes between
// double quotes, which may hold commas. Nothing when the line holds more than one
// field. A quote, comma or blank is never the second byte of a double-byte
// character, so the bytes can be scanned one by one.
std::optional<std::string> ParseStringField(const std::string& line) {
  size_t begin = line.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  if (line[begin] == '"') {
    size_t close = line.find('"', begin + 1);
    if (close == std::string::npos) return line.substr(begin + 1);
    if (line.find_first_not_of(' ', close + 1) != std::string::npos) return std::nullopt;
    return line.substr(begin + 1, close - begin - 1);
  }
  if (line.find(',') != std::string::npos) return std::nullopt;
  size_t end = line.find_last_not_of(' ');
  return line.substr(begin, end - begin + 1);
}

}  // namespace

std::string Machine::PollKey() { return keyboard.TakeKey(); }

uint8_t Machine::WaitKey() {
  while (keyboard.empty()) WaitUntil(kNoDeadline, WaitReason::Key);
  return keyboard.TakeByte();
}

std::string Machine::WaitWholeKey() {
  while (keyboard.empty()) WaitUntil(kNoDeadline, WaitReason::Key);
  return keyboard.TakeKey();
}

std::string Machine::ReadLine() {
  CursorShownWhileEditing cursorShown(text);
  LineInputToHost lineInput(host());
  for (;;) {
    std::optional<std::string> field = ParseStringField(EditLine(*this));
    if (field) return *field;
    // The refused line stays on screen; the new one starts under the message.
    text.LineEnd();
    PrintLine(kRedoMessage);
  }
}

void Machine::Pause(double seconds) {
  // Beyond any wait the program makes: treated as no time limit at all.
  constexpr double kLongestSeconds = 1e9;
  if (!(seconds > 0)) return;
  TimeNs deadlineNs = seconds >= kLongestSeconds ? kNoDeadline : Now() + SecondsToNs(seconds);
  // Only a key pressed from now on ends the pause; keys already waiting stay for the
  // next reader, and so does the key that ends it.
  uint64_t pressesBefore = keyboard.pressCount();
  while (keyboard.pressCount() == pressesBefore && Now() < deadlineNs) {
    WaitUntil(deadlineNs, WaitReason::Key);
  }
}

}  // namespace tfquiz
