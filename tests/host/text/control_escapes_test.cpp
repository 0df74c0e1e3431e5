/*
 * Runs EscapeControls over a table of texts and compares what is shown, from plain text through C0
 * and C1 controls to bytes that are not valid UTF-8.
 */
#include "host/text/control_escapes.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

TEST(ControlEscapes, EveryControlCharacterIsWrittenAsItsCode) {
  // C2 9B is valid UTF-8 and becomes one code, \x9b, whereas bytes that form no character are
  // written one by one. Literals are split after \x9B because a hex escape would swallow the
  // digits 31. A backslash is not escaped, so the result cannot be turned back without doubt.
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text stays", "TF.QST は問題", "TF.QST は問題"},
      {"a window title sequence", "\x1B]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"NUL, CR, LF and tab", std::string("a\0b\r\n\t", 6), "a\\x00b\\x0d\\x0a\\x09"},
      {"DEL", "x\x7Fy", "x\\x7fy"},
      {"C1 CSI as UTF-8 (U+009B)",
       "\xC2\x9B"
       "31m",
       "\\x9b31m"},
      {"the last C1 control (U+009F)", "\xC2\x9F", "\\x9f"},
      {"U+00A0 is no control", "\xC2\xA0", "\xC2\xA0"},
      {"a raw C1 byte",
       "\x9B"
       "31m",
       "\\x9b31m"},
      {"a Shift-JIS byte pair that is no UTF-8", "\x82\xA0", "\\x82\\xa0"},
      {"an overlong form of ESC", "\xC0\x9B", "\\xc0\\x9b"},
      {"a sequence cut off at the end", "ab\xE3\x81", "ab\\xe3\\x81"},
      {"a backslash stays one", "C:\\X", "C:\\X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.text), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz
