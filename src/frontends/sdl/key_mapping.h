#pragma once
// SDL's key and text events as the machine's key presses. While the program reads a
// line, keys that type text arrive as text input only (letters with their shift,
// digits, the blank, the keypad's digits, what an input method composes), the others as
// key-down events. While it waits for single keys text input is off, so that no input
// method takes them, and every key arrives as a key-down event, with on X11 the text
// that the keyboard layout gives it. So no press ever arrives twice.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// Where the keys that type text arrive from.
enum class TextKeys { AsTextInput, AsKeyDown };

// The machine's key code of a key that types no text: Enter, Esc, Backspace, Tab,
// Delete and the arrows. AsKeyDown, also the key that a key typing text gives: from
// layoutText, the text the keyboard layout gives the press with its modifiers ("" for
// none), when the window system says; else, from SDL's key symbol, which is the key's
// unshifted one, letters with their shift and caps lock, the keypad's digits with num
// lock, and the other keys that type ASCII without Shift or AltGr (with them, what the
// layout types is unknown: nothing). Nothing for every other key, and for those the
// host keeps for itself.
std::optional<std::string> KeyDownBytes(SDL_Keycode key, Uint16 modifiers, TextKeys textKeys,
                                        std::optional<std::string_view> layoutText = std::nullopt);

// What the window does itself with a key instead of passing it on.
enum class WindowKeyAction { None, ToggleFullscreen, SaveScreenshot, ToggleMute };
// F11 and Alt+Enter toggle full screen, F12 saves a screenshot, F9 turns the sound off
// and on: keys the program never reads.
WindowKeyAction WindowActionFor(SDL_Keycode key, Uint16 modifiers);

}  // namespace tfquiz
