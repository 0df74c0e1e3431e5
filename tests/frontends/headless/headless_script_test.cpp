// The headless script: what each line of a script becomes, or why it is refused.

#include "frontends/headless/headless_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tfquiz {
namespace {

// One item a string: "key" and its bytes in hex ("and key" for a key pressed with the
// one before it), "wait" and its seconds, "snapshot"
// and its file, or the dump's name; each followed by the line it came from.
std::string Describe(const ScriptItem& item) {
  // The text is built by kind and the line number added at the end, so both script tests can show
  // a whole item as one string. The switch has no default: a kind without a case would leave the
  // text empty and show only " @" and its line.
  std::string text;
  switch (item.kind) {
    case ScriptItem::Kind::Key:
      text = item.withPrevious ? "and key" : "key";
      // Taking each byte as unsigned char matters: where plain char is signed, 0xff would widen to
      // a negative int and print as ffffffff instead of ff.
      for (unsigned char byte : item.keyBytes) {
        // Room for exactly a space, two hex digits and the terminating zero.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        text += hex;
      }
      break;
    case ScriptItem::Kind::Wait: {
      char seconds[32];
      // %g drops trailing zeros, so 1.5 gives "wait 1.5" and 0 gives "wait 0". It keeps six
      // significant digits; seconds that differ only beyond those would look the same here.
      std::snprintf(seconds, sizeof seconds, "wait %g", item.waitSeconds);
      text = seconds;
      break;
    }
    case ScriptItem::Kind::Snapshot:
      text = "snapshot " + item.path;
      break;
    case ScriptItem::Kind::Screen:
      text = "screen";
      break;
    case ScriptItem::Kind::Colors:
      text = "colors";
      break;
    case ScriptItem::Kind::Sound:
      text = "sound";
      break;
    case ScriptItem::Kind::Ports:
      text = "ports";
      break;
  }
  // With the line in the text, comparing strings also checks the line count: the script with four
  // blank or comment lines before its item must give "screen @5".
  return text + " @" + std::to_string(item.line);
}

// Keeps the order and gives one string an item, so a missing, extra or swapped item makes the
// vectors unequal. No items give an empty vector.
std::vector<std::string> Describe(const std::vector<ScriptItem>& items) {
  std::vector<std::string> described;
  for (const ScriptItem& item : items) described.push_back(Describe(item));
  return described;
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct ItemCase {
  const char* name;
  std::string script;
  std::vector<std::string> items;
};

class ScriptItemsTest : public ::testing::TestWithParam<ItemCase> {};

// A ScriptError thrown here isn't caught by the test body; GoogleTest reports it as a failure of
// that case.
TEST_P(ScriptItemsTest, LineBecomesItsItems) {
  const ItemCase& c = GetParam();
  EXPECT_EQ(Describe(ParseScript(c.script)), c.items) << c.script;
}

// The doubled backslashes hand the parser the four characters \x00, not a zero byte, which would
// end the string literal's text early when it is turned into a std::string.
const ItemCase kItemCases[] = {
    {"printable_keys", "key 1 q E ,", {"key 31 @1", "key 71 @1", "key 45 @1", "key 2c @1"}},
    {"enter", "key Enter", {"key 0d @1"}},
    {"esc", "key Esc", {"key 1b @1"}},
    {"space", "key Space", {"key 20 @1"}},
    {"backspace", "key Backspace", {"key 08 @1"}},
    {"tab", "key Tab", {"key 09 @1"}},
    // The machine's cursor codes.
    {"up", "key Up", {"key 1e @1"}},
    {"down", "key Down", {"key 1f @1"}},
    {"left", "key Left", {"key 1d @1"}},
    {"right", "key Right", {"key 1c @1"}},
    {"any_byte", "key \\x00 \\xfF \\x7f", {"key 00 @1", "key ff @1", "key 7f @1"}},
    {"keys_apart_by_tabs", "key\t1\t\t2", {"key 31 @1", "key 32 @1"}},
    // Typed ahead: the keys after the first go into the buffer with it.
    {"keys_typed_ahead",
     "keys 1 Esc \\x00 Enter",
     {"key 31 @1", "and key 1b @1", "and key 00 @1", "and key 0d @1"}},
    {"keys_one_key", "keys Esc", {"key 1b @1"}},
    {"keys_lines_apart", "keys 1 2\nkeys 3", {"key 31 @1", "and key 32 @1", "key 33 @2"}},
    {"type_one_key_a_character", "type ab", {"key 61 @1", "key 62 @1"}},
    {"type_double_byte_is_one_key", "type 真", {"key 90 5e @1"}},
    {"type_half_width_katakana", "type ｱ", {"key b1 @1"}},
    {"type_backslash_stays", "type \\", {"key 5c @1"}},
    {"type_keeps_blanks_after_the_first", "type  a ", {"key 20 @1", "key 61 @1", "key 20 @1"}},
    {"wait_decimal", "wait 1.5", {"wait 1.5 @1"}},
    {"wait_zero", "wait 0", {"wait 0 @1"}},
    {"screen", "screen", {"screen @1"}},
    {"colors", "colors", {"colors @1"}},
    {"sound", "sound", {"sound @1"}},
    {"ports", "ports", {"ports @1"}},
    {"snapshot", "snapshot shots/menu.png", {"snapshot shots/menu.png @1"}},
    {"blank_and_comment_lines", "\n   \n# key 1\n  # wait 1\nscreen\n", {"screen @5"}},
    {"crlf_lines", "key 1\r\nscreen\r\n", {"key 31 @1", "screen @2"}},
    {"last_line_without_newline", "wait 2\nports", {"wait 2 @1", "ports @2"}},
    {"empty_script", "", {}},
};

// Must stay below the table: the strings in it are constructed at start-up in order of definition,
// and ValuesIn copies them at this point.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptItemsTest, ::testing::ValuesIn(kItemCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Cases that leave out the last field are checked for the line number alone.
struct ErrorCase {
  const char* name;
  std::string script;
  int line;               // the line the error names
  const char* says = "";  // and what the message says of it, where that matters
};

class ScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrorTest, LineIsRefusedByNumber) {
  const ErrorCase& c = GetParam();
  // Caught by hand because the message is checked as well as the type. An accepted script fails
  // the test and lists the items it gave.
  try {
    const std::vector<ScriptItem> items = ParseScript(c.script);
    ADD_FAILURE() << "accepted: " << ::testing::PrintToString(Describe(items));
  } catch (const ScriptError& error) {
    const std::string prefix = "script line " + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the very start: the result is 0 if the
    // message begins with the prefix, else npos.
    EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    // An empty text is found at position 0 in any message, so this holds by itself for cases that
    // expect no particular wording.
    EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
  }
}

// Here single backslashes put the raw bytes into the script. The literal after \x80 is split
// because a hex escape takes in every hex digit that follows, the A too. Columns count from 1:
// "type " fills five, so 0x80 stands at column 6. For a sequence cut short, the column is that of
// its first byte, 0xE7 at 7.
const ErrorCase kErrorCases[] = {
    {"key_without_keys", "key", 1},
    {"keys_without_keys", "keys", 1},
    {"keys_unknown_key_name", "keys 1 Escape", 1},
    {"unknown_key_name", "key Enterr", 1},
    {"key_names_are_case_sensitive", "key enter", 1},
    {"two_characters", "key ab", 1},
    {"hex_needs_two_digits", "key \\x4", 1},
    {"hex_digits_only", "key \\xg0", 1},
    {"double_byte_is_not_a_key_name", "key 真", 1},
    {"control_character_is_not_a_key_name", "key \x7F", 1},
    {"type_without_text", "type", 1},
    {"type_without_shift_jis_form", "type a\xF0\x9F\x8E\x89", 1, "has no Shift-JIS form"},
    // A line that is not UTF-8 is named as such, whatever its item.
    {"type_not_utf8",
     "type \x80"
     "A",
     1, "is not UTF-8 (byte 0x80 at column 6)"},
    {"type_cut_short", "type a\xE7\x9C", 1, "is not UTF-8 (byte 0xE7 at column 7)"},
    {"key_line_not_utf8", "screen\nkey 1 \xFF", 2, "is not UTF-8 (byte 0xFF at column 7)"},
    {"wait_without_seconds", "wait", 1},
    {"wait_negative", "wait -1", 1},
    {"wait_not_a_number", "wait soon", 1},
    {"wait_number_with_trailing", "wait 1s", 1},
    {"wait_two_numbers", "wait 1 2", 1},
    {"wait_infinite", "wait inf", 1},
    {"wait_nan", "wait nan", 1},
    {"snapshot_without_file", "snapshot", 1},
    {"snapshot_two_files", "snapshot a.png b.png", 1},
    {"dump_with_argument", "screen now", 1},
    {"unknown_item", "press 1", 1},
    {"names_its_line", "# keys\n\nkey 1\nwiat 1\n", 4},
    {"crlf_counts_lines", "screen\r\nscreen\r\nbad\r\n", 3},
};

// The prefix is the same as for the item cases, but the fixture differs, so the full test names
// don't clash.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace tfquiz
