#include "frontends/terminal/terminal_answers.h"

#include <charconv>
#include <vector>

namespace tfquiz {

namespace {

constexpr char kEscape = '\x1B';

bool IsParameterByte(char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(char byte) { return byte >= 0x40 && byte <= 0x7E; }

// "ROW;COLUMN" to its column; nothing when the parameters are not two numbers.
std::optional<int> ReportedColumn(std::string_view parameters) {
  const size_t separator = parameters.find(';');
  if (separator == std::string_view::npos) return std::nullopt;
  int row = 0, column = 0;
  const std::string_view rowText = parameters.substr(0, separator);
  const std::string_view columnText = parameters.substr(separator + 1);
  auto [rowEnd, rowError] = std::from_chars(rowText.data(), rowText.data() + rowText.size(), row);
  auto [columnEnd, columnError] =
      std::from_chars(columnText.data(), columnText.data() + columnText.size(), column);
  if (rowError != std::errc() || columnError != std::errc() ||
      rowEnd != rowText.data() + rowText.size() ||
      columnEnd != columnText.data() + columnText.size() || column < 1) {
    return std::nullopt;
  }
  return column;
}

// The numbers of "N;N;N", in order; parts that are no number count as 0.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  for (;;) {
    const size_t separator = parameters.find(';');
    const std::string_view part = parameters.substr(0, separator);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    numbers.push_back(value);
    if (separator == std::string_view::npos) return numbers;
    parameters.remove_prefix(separator + 1);
  }
}

}  // namespace

TerminalAnswers ScanTerminalAnswers(std::string_view sent, bool complete) {
  // A NUL is no key and no part of an answer; links and terminals pad with it anywhere.
  std::string withoutNul;
  withoutNul.reserve(sent.size());
  for (char byte : sent) {
    if (byte != '\0') withoutNul.push_back(byte);
  }
  const std::string_view received = withoutNul;
  TerminalAnswers answers;
  size_t at = 0;
  while (at < received.size()) {
    if (received[at] == kEscape && at + 1 < received.size() && received[at + 1] == '_') {
      // An application program command: the kitty graphics answer "Gi=31;OK".
      const size_t end = received.find("\x1B\\", at + 2);
      if (end == std::string_view::npos) {
        if (!complete) break;
        answers.typed.append(received.substr(at));
        break;
      }
      const std::string_view command = received.substr(at + 2, end - at - 2);
      if (command.starts_with("Gi=31") && command.ends_with(";OK")) answers.kittyGraphics = true;
      at = end + 2;
      continue;
    }
    if (received[at] != kEscape || at + 1 >= received.size() || received[at + 1] != '[') {
      if (received[at] == kEscape && at + 1 >= received.size() && !complete) break;
      answers.typed.push_back(received[at++]);
      continue;
    }
    // A control sequence: parameters, intermediates, a final byte.
    size_t end = at + 2;
    while (end < received.size() && IsParameterByte(received[end])) ++end;
    const std::string_view parameters = received.substr(at + 2, end - at - 2);
    while (end < received.size() && IsIntermediateByte(received[end])) ++end;
    if (end >= received.size()) {
      if (!complete) break;
      answers.typed.append(received.substr(at));
      break;
    }
    const char finalByte = received[end];
    const std::string_view sequence = received.substr(at, end + 1 - at);
    at = end + 1;
    if (!IsFinalByte(finalByte)) {
      answers.typed.append(sequence);
      continue;
    }
    if (finalByte == 'R' && !answers.cursorColumn) {
      if (std::optional<int> column = ReportedColumn(parameters)) {
        answers.cursorColumn = column;
        continue;
      }
    }
    if (finalByte == 'c' && parameters.starts_with('?')) {
      answers.primaryAttributes = true;
      const std::vector<int> attributes = Numbers(parameters.substr(1));
      // The first number is the terminal's class, the rest what it can do.
      for (size_t i = 1; i < attributes.size(); ++i) {
        if (attributes[i] == 4) answers.sixel = true;
      }
      continue;
    }
    if (finalByte == 'n' && parameters == "0" && sequence.size() == 4) {
      answers.statusReport = true;
      continue;
    }
    if (finalByte == 'y' && parameters.starts_with("?80;") && sequence.ends_with("$y")) {
      // The mode's state: 1 set, 2 reset, 3 and 4 the same for good; 0 not known.
      const std::vector<int> mode = Numbers(parameters.substr(1));
      if (mode.size() == 2 && mode[1] >= 1 && mode[1] <= 4) {
        answers.sixelDisplayModeSet = mode[1] == 1 || mode[1] == 3;
        continue;
      }
      if (mode.size() == 2 && mode[1] == 0) continue;
    }
    if (finalByte == 't' && parameters.starts_with("6;")) {
      const std::vector<int> size = Numbers(parameters);
      if (size.size() == 3 && size[1] > 0 && size[2] > 0) {
        answers.cellHeightPx = size[1];
        answers.cellWidthPx = size[2];
        continue;
      }
    }
    // A key's sequence (an arrow, Delete): the key decoder takes it.
    answers.typed.append(sequence);
  }
  return answers;
}

}  // namespace tfquiz
