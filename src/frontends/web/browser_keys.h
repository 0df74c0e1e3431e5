#pragma once
// The browser's key and text events as the machine's key presses, as the window maps
// SDL's: keys that type text arrive as text (a printable key's character, what an input
// method composes), the others by their KeyboardEvent.key name. So no press arrives
// twice.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

// The bytes of a named key that types no text: Enter 13, Escape 27, Backspace 8, Tab 9,
// Delete 0x7F, the arrows as the machine's cursor codes (up 0x1E, down 0x1F, right
// 0x1C, left 0x1D). Nothing for every other key.
std::optional<std::string> NamedKeyBytes(std::string_view keyName);

// The machine's key presses for one input the page hands over: a named key (by its
// KeyboardEvent.key name) or UTF-8 text, whatever the browser put in it.
enum class PageInputKind { NamedKey, Text };
std::vector<std::string> PageInputKeys(PageInputKind kind, std::string_view value);

}  // namespace tfquiz
