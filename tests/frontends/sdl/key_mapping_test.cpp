// Key and text events as the machine's key presses.

#include "frontends/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include "host/text/typed_keys.h"

namespace tfquiz::testing {
namespace {

TEST(KeyDownBytes, KeysThatTypeNoTextGiveTheMachinesCodesAndTextKeysComeByTheMode) {
  // What a key down gives while a line is read (text keys come as text input) and
  // while single keys are awaited (text input is off).
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    std::optional<std::string> inLine;
    std::optional<std::string> singleKey;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r", "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r", "\r"},
      {SDLK_RETURN, KMOD_LSHIFT, "\r", "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1B", "\x1B"},
      {SDLK_BACKSPACE, KMOD_NONE, "\x08", "\x08"},
      {SDLK_TAB, KMOD_NONE, "\x09", "\x09"},
      {SDLK_DELETE, KMOD_NONE, "\x7F", "\x7F"},
      {SDLK_UP, KMOD_NONE, "\x1E", "\x1E"},
      {SDLK_DOWN, KMOD_NONE, "\x1F", "\x1F"},
      {SDLK_RIGHT, KMOD_NONE, "\x1C", "\x1C"},
      {SDLK_LEFT, KMOD_NONE, "\x1D", "\x1D"},
      // These type text.
      {SDLK_a, KMOD_NONE, std::nullopt, "a"},
      {SDLK_a, KMOD_LSHIFT, std::nullopt, "A"},
      {SDLK_q, KMOD_CAPS, std::nullopt, "Q"},
      {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, std::nullopt, "q"},
      {SDLK_1, KMOD_NONE, std::nullopt, "1"},
      {SDLK_4, KMOD_NONE, std::nullopt, "4"},
      {SDLK_SPACE, KMOD_NONE, std::nullopt, " "},
      {SDLK_KP_1, KMOD_NUM, std::nullopt, "1"},
      {SDLK_KP_9, KMOD_NUM, std::nullopt, "9"},
      {SDLK_KP_0, KMOD_NUM, std::nullopt, "0"},
      {SDLK_KP_PLUS, KMOD_NONE, std::nullopt, std::nullopt},
      // What Shift or AltGr make of a key that is no letter is the layout's; unknown
      // here, it types nothing rather than the unshifted key.
      {SDLK_4, KMOD_LSHIFT, std::nullopt, std::nullopt},
      {SDLK_1, KMOD_RSHIFT, std::nullopt, std::nullopt},
      {SDLK_2, KMOD_MODE, std::nullopt, std::nullopt},
      {SDLK_KP_1, KMOD_NUM | KMOD_LSHIFT, std::nullopt, "1"},
      // Without num lock the keypad moves; with Ctrl a letter types nothing.
      {SDLK_KP_1, KMOD_NONE, std::nullopt, std::nullopt},
      {SDLK_e, KMOD_LCTRL, std::nullopt, std::nullopt},
      // The window keeps these.
      {SDLK_RETURN, KMOD_LALT, std::nullopt, std::nullopt},
      {SDLK_KP_ENTER, KMOD_RALT, std::nullopt, std::nullopt},
      {SDLK_F9, KMOD_NONE, std::nullopt, std::nullopt},
      {SDLK_F11, KMOD_NONE, std::nullopt, std::nullopt},
      {SDLK_F12, KMOD_NONE, std::nullopt, std::nullopt},
      // Nothing on the machine's keyboard.
      {SDLK_F1, KMOD_NONE, std::nullopt, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers, TextKeys::AsTextInput), c.inLine)
        << SDL_GetKeyName(c.key) << " modifiers " << c.modifiers << " in a line";
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers, TextKeys::AsKeyDown), c.singleKey)
        << SDL_GetKeyName(c.key) << " modifiers " << c.modifiers << " as a single key";
  }
}

TEST(KeyDownBytes, ASingleKeyIsWhatTheLayoutTypesWhenTheWindowSystemSaysIt) {
  // The layout's text for the press, as X's lookup gives it, against SDL's key symbol,
  // which is the key's unshifted one.
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    const char* layoutText;
    std::optional<std::string> singleKey;
  } cases[] = {
      {SDLK_4, KMOD_NONE, "4", "4"},
      {SDLK_4, KMOD_LSHIFT, "$", "$"},          // US
      {SDLK_2, KMOD_LSHIFT, "\"", "\""},        // Japanese
      {SDLK_AMPERSAND, KMOD_LSHIFT, "1", "1"},  // French: the digit is shifted
      {SDLK_AMPERSAND, KMOD_NONE, "&", "&"},
      {SDLK_q, KMOD_CAPS, "Q", "Q"},
      {SDLK_KP_1, KMOD_NUM, "1", "1"},
      {SDLK_KP_1, KMOD_NONE, "", std::nullopt},           // End, without Num Lock
      {SDLK_e, KMOD_MODE, "\xE2\x82\xAC", std::nullopt},  // AltGr+E: a euro sign, not in Shift-JIS
      {SDLK_MINUS, KMOD_MODE, "\xC2\xB1", "\x81\x7D"},    // a plus-minus sign, which is in it
      {SDLK_1, KMOD_LCTRL, "", std::nullopt},
      // Keys that type no text keep their codes.
      {SDLK_ESCAPE, KMOD_NONE, "", "\x1B"},
      {SDLK_RETURN, KMOD_NONE, "", "\r"},
      {SDLK_KP_ENTER, KMOD_NUM, "", "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, "", "\x08"},
      {SDLK_F12, KMOD_NONE, "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers, TextKeys::AsKeyDown, c.layoutText), c.singleKey)
        << SDL_GetKeyName(c.key) << " modifiers " << c.modifiers << " typing " << c.layoutText;
    // While a line is read, text keys come as text input.
    EXPECT_EQ(KeyDownBytes(c.key, c.modifiers, TextKeys::AsTextInput, c.layoutText),
              KeyDownBytes(c.key, c.modifiers, TextKeys::AsTextInput))
        << SDL_GetKeyName(c.key);
  }
}

TEST(WindowActionFor, FullScreenOnF11AndAltEnterScreenshotOnF12MuteOnF9) {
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
      {SDLK_F9, KMOD_NONE, WindowKeyAction::ToggleMute},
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
    EXPECT_EQ(TypedKeys(c.utf8), c.keys) << c.utf8;
  }
}

}  // namespace
}  // namespace tfquiz::testing
