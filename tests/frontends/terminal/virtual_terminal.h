#pragma once
// A small terminal for the tests: it takes exactly the output the front end may send
// (cursor positioning, SGR colours, erase, cursor and screen modes, a window size
// request, printable UTF-8)
// and keeps what each cell shows. Anything else is recorded as a fault, so a raw
// control byte or a foreign sequence in the output fails the test that sent it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/character_width.h"
#include "frontends/terminal/terminal_colors.h"
#include "machine/screen/graphics_screen.h"

namespace tfquiz::testing {

class VirtualTerminal {
 public:
  struct Cell {
    std::string text = " ";
    std::optional<Rgb> fg;
    std::optional<Rgb> bg;   // nothing: the terminal's default
    bool wideRight = false;  // covered by the wide character on its left
  };

  VirtualTerminal(int columns, int rows, std::function<int(std::string_view)> columnsOf)
      : columns_(columns), rows_(rows), columnsOf_(std::move(columnsOf)), cells_(columns * rows) {}

  void Feed(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<uint8_t>(bytes[i]);
      if (byte == 0x1B) {
        i = Sequence(bytes, i);
        continue;
      }
      if (byte < 0x20 || byte == 0x7F) {
        Fault("raw control byte " + std::to_string(byte));
        ++i;
        continue;
      }
      size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      std::string character(bytes.substr(i, length));
      i += length;
      long code = DecodeOneUtf8(character);
      if (code < 0 || (code >= 0x80 && code <= 0x9F)) {
        Fault("invalid or control character in the text");
        continue;
      }
      Print(character);
    }
  }

  const Cell& at(int row, int column) const { return cells_[(row - 1) * columns_ + (column - 1)]; }
  const std::vector<std::string>& faults() const { return faults_; }
  bool cursorShown() const { return cursorShown_; }
  bool alternateScreen() const { return alternateScreen_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  // The finals of every sequence seen, e.g. "H", "m", "?25h", "2J".
  const std::vector<std::string>& sequences() const { return sequences_; }

  // A row's characters, the columns a wide character covers left out.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      if (!at(row, column).wideRight) text += at(row, column).text;
    }
    return text;
  }

 private:
  Cell& cell(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }
  void Fault(std::string what) { faults_.push_back(std::move(what)); }

  // Writing over either half of a wide character leaves the other half blank.
  void Unpair(int column) {
    if (cell(row_, column).wideRight && column > 1) cell(row_, column - 1) = Blank();
    if (column < columns_ && cell(row_, column + 1).wideRight) cell(row_, column + 1) = Blank();
  }
  Cell Blank() const { return Cell{" ", fg_, bg_, false}; }

  void Print(const std::string& character) {
    int width = columnsOf_(character);
    if (width < 1 || width > 2) {
      Fault("unprintable character sent: " + character);
      return;
    }
    if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ + width - 1 > columns_) {
      Fault("character written outside the screen at " + std::to_string(row_) + "," +
            std::to_string(column_));
      return;
    }
    Unpair(column_);
    if (width == 2) Unpair(column_ + 1);
    cell(row_, column_) = Cell{character, fg_, bg_, false};
    if (width == 2) cell(row_, column_ + 1) = Cell{"", fg_, bg_, true};
    column_ += width;
  }

  size_t Sequence(std::string_view bytes, size_t start) {
    if (start + 1 >= bytes.size() || bytes[start + 1] != '[') {
      Fault("escape that is no control sequence");
      return start + 1;
    }
    size_t i = start + 2;
    std::string parameters;
    while (i < bytes.size() &&
           ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';' || bytes[i] == '?')) {
      parameters += bytes[i++];
    }
    if (i >= bytes.size()) {
      Fault("unfinished control sequence");
      return i;
    }
    const char final = bytes[i++];
    Apply(parameters, final);
    return i;
  }

  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers;
    std::string current;
    for (char c : parameters + ";") {
      if (c == ';') {
        numbers.push_back(current.empty() ? 0 : std::stoi(current));
        current.clear();
      } else {
        current += c;
      }
    }
    return numbers;
  }

  void Apply(const std::string& parameters, char final) {
    sequences_.push_back(parameters == "" || final == 'H' || final == 'm' ? std::string(1, final)
                                                                          : parameters + final);
    if (final == 'H') {
      std::vector<int> numbers = Numbers(parameters);
      row_ = numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 1;
      column_ = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1;
    } else if (final == 'm') {
      Sgr(Numbers(parameters));
    } else if (final == 'J' && parameters == "2") {
      for (Cell& c : cells_) c = Cell{" ", std::nullopt, bg_, false};
    } else if (final == 'h' || final == 'l') {
      const bool on = final == 'h';
      if (parameters == "?25") {
        cursorShown_ = on;
      } else if (parameters == "?1049") {
        alternateScreen_ = on;
      } else {
        Fault("unknown mode " + parameters);
      }
    } else if (final == 't' && parameters.rfind("8;", 0) == 0) {
      // A request to resize the window; kept in sequences() and otherwise ignored.
    } else {
      Fault(std::string("unknown sequence final ") + final);
    }
  }

  void Sgr(const std::vector<int>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
      const int n = numbers[i];
      if (n == 0) {
        fg_.reset();
        bg_.reset();
      } else if ((n == 38 || n == 48) && i + 1 < numbers.size()) {
        std::optional<Rgb>& target = n == 38 ? fg_ : bg_;
        if (numbers[i + 1] == 2 && i + 4 < numbers.size()) {
          target = Rgb{static_cast<uint8_t>(numbers[i + 2]), static_cast<uint8_t>(numbers[i + 3]),
                       static_cast<uint8_t>(numbers[i + 4])};
          i += 4;
        } else if (numbers[i + 1] == 5 && i + 2 < numbers.size()) {
          target = Palette256Rgb(static_cast<uint8_t>(numbers[i + 2]));
          i += 2;
        } else {
          Fault("bad colour in SGR");
          return;
        }
      } else {
        Fault("SGR attribute other than colours: " + std::to_string(n));
      }
    }
  }

  int columns_;
  int rows_;
  std::function<int(std::string_view)> columnsOf_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  std::optional<Rgb> fg_;
  std::optional<Rgb> bg_;
  bool cursorShown_ = true;
  bool alternateScreen_ = false;
  std::vector<std::string> faults_;
  std::vector<std::string> sequences_;
};

}  // namespace tfquiz::testing
