#pragma once
// SDL's key and text events as the machine's key presses. Keys that type text arrive
// as text input only (letters with their shift, digits, the blank, the keypad's digits,
// what an input method composes); the others as key-down events. So no press ever
// arrives twice.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// The bytes of a key that types no text: Enter 13, Esc 27, Backspace 8, Tab 9, Delete
// 0x7F, the arrows as the machine's cursor codes (up 0x1E, down 0x1F, right 0x1C,
// left 0x1D). Nothing for every other key, and for those the host keeps for itself.
std::optional<std::string> KeyDownBytes(SDL_Keycode key, Uint16 modifiers);

// What the window does itself with a key instead of passing it on.
enum class WindowKeyAction { None, ToggleFullscreen, SaveScreenshot };
// F11 and Alt+Enter toggle full screen, F12 saves a screenshot.
WindowKeyAction WindowActionFor(SDL_Keycode key, Uint16 modifiers);

// Text input as key presses, one per character in Shift-JIS: a double-byte character
// is one key of two bytes. Characters without a Shift-JIS form are dropped, and so are
// control characters, which come as key-down events.
std::vector<std::string> TextInputKeys(std::string_view utf8);

}  // namespace tfquiz
