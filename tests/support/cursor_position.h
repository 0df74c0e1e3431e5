#pragma once
// Where a text screen's cursor stands, comparable in one EXPECT_EQ.

#include "machine/screen/text_screen.h"

namespace tfquiz::testing {

struct CursorPosition {
  int row;
  int column;
  bool operator==(const CursorPosition&) const = default;
};

inline CursorPosition CursorOf(const TextScreen& screen) {
  return {screen.cursorRow(), screen.cursorColumn()};
}

}  // namespace tfquiz::testing
