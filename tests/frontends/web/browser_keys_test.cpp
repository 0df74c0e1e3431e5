// The browser's keys as the machine's key presses, as the window maps them.

#include "frontends/web/browser_keys.h"

#include <gtest/gtest.h>

#include "host/text/typed_keys.h"

namespace tfquiz {
namespace {

TEST(BrowserKeys, NamedKeysGiveTheMachineCodes) {
  const struct {
    const char* name;
    std::optional<std::string> bytes;
  } cases[] = {
      {"Enter", "\r"},           {"Escape", "\x1B"},
      {"Backspace", "\b"},       {"Tab", "\t"},
      {"Delete", "\x7F"},        {"ArrowUp", "\x1E"},
      {"ArrowDown", "\x1F"},     {"ArrowRight", "\x1C"},
      {"ArrowLeft", "\x1D"},     {"Shift", std::nullopt},
      {"F5", std::nullopt},      {"a", std::nullopt},
      {"Process", std::nullopt},  // an input method's key: its text comes on its own
  };
  for (const auto& key : cases) EXPECT_EQ(NamedKeyBytes(key.name), key.bytes) << key.name;
}

TEST(BrowserKeys, TextIsOneKeyPerCharacterInShiftJis) {
  EXPECT_EQ(TypedKeys("1"), std::vector<std::string>{"1"});
  EXPECT_EQ(TypedKeys("数学.qst"),
            (std::vector<std::string>{"\x90\x94", "\x8A\x77", ".", "q", "s", "t"}));
  EXPECT_EQ(TypedKeys("\\"), std::vector<std::string>{"\\"});  // a backslash, not a yen sign
  EXPECT_EQ(TypedKeys("ｱ"), std::vector<std::string>{"\xB1"});
}

TEST(BrowserKeys, TextDropsControlsAndCharactersWithoutShiftJis) {
  EXPECT_EQ(TypedKeys("a\rb\x7F\x1B"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(TypedKeys("😀x\xFF"), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace tfquiz
