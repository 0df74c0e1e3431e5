#pragma once
// SDL's key and text events as the machine's key presses. While the program reads a
// line, keys that type text arrive as text input only (letters with their shift,
// digits, the blank, the keypad's digits, what an input method composes), the others as
// key-down events. While it waits for single keys text input is off, so that no input
// method takes them, and every key arrives as a key-down event. So no press ever
// arrives twice.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// Where the keys that type text arrive from.
enum class TextKeys { AsTextInput, AsKeyDown };

// The machine's key code of a key that types no text: Enter, Esc, Backspace, Tab,
// Delete and the arrows. AsKeyDown, also the keys that type ASCII: letters with their
// shift and caps lock, the keypad's digits with num lock, the others unshifted.
// Nothing for every other key, and for those the host keeps for itself.
std::optional<std::string> KeyDownBytes(SDL_Keycode key, Uint16 modifiers, TextKeys textKeys);

// What the window does itself with a key instead of passing it on.
enum class WindowKeyAction { None, ToggleFullscreen, SaveScreenshot, ToggleMute };
// F11 and Alt+Enter toggle full screen, F12 saves a screenshot, F9 turns the sound off
// and on: keys the program never reads.
WindowKeyAction WindowActionFor(SDL_Keycode key, Uint16 modifiers);

}  // namespace tfquiz
