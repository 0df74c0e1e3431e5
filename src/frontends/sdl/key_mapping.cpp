/*
 * Decides for each key-down event whether the window keeps it, the machine gets a key code, or
 * nothing happens. KeyDownBytes asks WindowActionFor first, then handles Enter, then, when text
 * keys arrive as key-downs, looks for a typed character, and last the keys with fixed codes.
 */
#include "frontends/sdl/key_mapping.h"

#include "host/text/host_text.h"
#include "host/text/typed_keys.h"
#include "machine/key_codes.h"

namespace tfquiz {
namespace {

bool IsEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
}

// The ASCII character a key types when text input is off and the layout is unknown.
std::optional<std::string> TypedCharacter(SDL_Keycode key, Uint16 modifiers) {
  if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return std::nullopt;
  if (key >= SDLK_a && key <= SDLK_z) {
    // Shift and Caps Lock cancel each other: either one alone gives 'A' for the A key, both
    // together 'a'.
    bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
    return std::string(1, static_cast<char>(upper ? key - SDLK_a + 'A' : key));
  }
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9 && (modifiers & KMOD_NUM))
    return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
  // Apart from the others because SDL numbers the keypad's 0 after its 9, not before its 1.
  if (key == SDLK_KP_0 && (modifiers & KMOD_NUM)) return "0";
  // Must follow the letters and keypad digits, which are still known with Shift held.
  if (modifiers & (KMOD_SHIFT | KMOD_MODE)) return std::nullopt;
  // In this range SDL's key symbol is the ASCII code itself. Delete, 0x7F, is left out and gets
  // its code from the switch in KeyDownBytes.
  if (key >= SDLK_SPACE && key < SDLK_DELETE) return std::string(1, static_cast<char>(key));
  return std::nullopt;
}

// The one key of a layout's text; nothing when it types no key of the machine's.
std::optional<std::string> LayoutKey(std::string_view layoutText) {
  std::vector<std::string> keys = TypedKeys(layoutText);
  if (keys.size() != 1) return std::nullopt;
  return keys.front();
}

}  // namespace

std::optional<std::string> KeyDownBytes(SDL_Keycode key, Uint16 modifiers, TextKeys textKeys,
                                        std::optional<std::string_view> layoutText) {
  // Comes before the Enter test, or Alt+Enter would reach the program as Enter.
  if (WindowActionFor(key, modifiers) != WindowKeyAction::None) return std::nullopt;
  if (IsEnter(key)) return std::string(1, machine_key::kEnter);
  if (textKeys == TextKeys::AsKeyDown) {
    // Layout text, even empty, rules out the guess from the key symbol. A key without a character
    // falls through to the switch below.
    std::optional<std::string> character =
        layoutText ? LayoutKey(*layoutText) : TypedCharacter(key, modifiers);
    if (character) return character;
  }
  switch (key) {
    case SDLK_ESCAPE:
      return std::string(1, machine_key::kEscape);
    case SDLK_BACKSPACE:
      return std::string(1, machine_key::kBackspace);
    case SDLK_TAB:
      return std::string(1, machine_key::kTab);
    case SDLK_DELETE:
      return std::string(1, machine_key::kDelete);
    case SDLK_UP:
      return std::string(1, machine_key::kUp);
    case SDLK_DOWN:
      return std::string(1, machine_key::kDown);
    case SDLK_RIGHT:
      return std::string(1, machine_key::kRight);
    case SDLK_LEFT:
      return std::string(1, machine_key::kLeft);
    default:
      return std::nullopt;
  }
}

WindowKeyAction WindowActionFor(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_F11 || (IsEnter(key) && (modifiers & KMOD_ALT)))
    return WindowKeyAction::ToggleFullscreen;
  if (key == SDLK_F12) return WindowKeyAction::SaveScreenshot;
  if (key == SDLK_F9) return WindowKeyAction::ToggleMute;
  return WindowKeyAction::None;
}

}  // namespace tfquiz
