// Key and text events as the machine's key presses.

#include "platform/sdl/key_mapping.h"

#include <gtest/gtest.h>

namespace tfquiz::testing {
namespace {

TEST(KeyDownBytes, KeysThatTypeNoTextGiveTheMachinesCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    std::optional<std::string> bytes;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_RETURN, KMOD_LSHIFT, "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1B"},
      {SDLK_BACKSPACE, KMOD_NONE, "\x08"},
      {SDLK_TAB, KMOD_NONE, "\x09"},
      {SDLK_DELETE, KMOD_NONE, "\x7F"},
      {SDLK_UP, KMOD_NONE, "\x1E"},
      {SDLK_DOWN, KMOD_NONE, "\x1F"},
      {SDLK_RIGHT, KMOD_NONE, "\x1C"},
      {SDLK_LEFT, KMOD_NONE, "\x1D"},
      // These type text, and arrive as text input only.
      {SDLK_a, KMOD_NONE, std::nullopt},
      {SDLK_a, KMOD_LSHIFT, std::nullopt},
      {SDLK_1, KMOD_NONE, std::nullopt},
      {SDLK_SPACE, KMOD_NONE, std::nullopt},
      {SDLK_KP_1, KMOD_NUM, std::nullopt},
      {SDLK_KP_PLUS, KMOD_NONE, std::nullopt},
      // The window keeps these.
      {SDLK_RETURN, KMOD_LALT, std::nullopt},
      {SDLK_KP_ENTER, KMOD_RALT, std::nullopt},
      {SDLK_F11, KMOD_NONE, std::nullopt},
      {SDLK_F12, KMOD_NONE, std::nullopt},
      // Nothing on the machine's keyboard.
      {SDLK_F1, KMOD_NONE, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers), c.bytes)
        << SDL_GetKeyName(c.key) << " modifiers " << c.modifiers;
  }
}

TEST(WindowActionFor, FullScreenOnF11AndAltEnterScreenshotOnF12) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    WindowKeyAction action;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, WindowKeyAction::ToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT, WindowKeyAction::ToggleFullscreen},
      {SDLK_RETURN, KMOD_RALT, WindowKeyAction::ToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_LALT, WindowKeyAction::ToggleFullscreen},
      {SDLK_F12, KMOD_NONE, WindowKeyAction::SaveScreenshot},
      {SDLK_F12, KMOD_LSHIFT, WindowKeyAction::SaveScreenshot},
      {SDLK_RETURN, KMOD_NONE, WindowKeyAction::None},
      {SDLK_RETURN, KMOD_LCTRL, WindowKeyAction::None},
      {SDLK_a, KMOD_LALT, WindowKeyAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowActionFor(c.key, c.modifiers), c.action)
        << SDL_GetKeyName(c.key) << " modifiers " << c.modifiers;
  }
}

TEST(TextInputKeys, EachCharacterIsOneKeyInShiftJis) {
  struct Case {
    const char* utf8;
    std::vector<std::string> keys;
  } cases[] = {
      {"a", {"a"}},
      {"A", {"A"}},
      {"1", {"1"}},
      {" ", {" "}},
      {"\\", {"\\"}},  // code page 932: 0x5C stays a backslash
      {"~", {"~"}},
      {"日本語", {"\x93\xFA", "\x96\x7B", "\x8C\xEA"}},
      {"テスト.QST", {"\x83\x65", "\x83\x58", "\x83\x67", ".", "Q", "S", "T"}},
      {"ｱ", {"\xB1"}},  // half-width katakana: one byte
      {"○×", {"\x81\x9B", "\x81\x7E"}},
      {"Ａ１", {"\x82\x60", "\x82\x50"}},
      // Without a Shift-JIS form: dropped, the rest kept.
      {"a😀b", {"a", "b"}},
      {"é", {}},
      // Control characters come as key-down events, never as text.
      {"\t", {}},
      {"\r", {}},
      {"\x7F", {}},
      // Broken UTF-8 is skipped byte by byte.
      {"\xFF"
       "a\xE3\x81",
       {"a"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextInputKeys(c.utf8), c.keys) << c.utf8;
  }
}

}  // namespace
}  // namespace tfquiz::testing
