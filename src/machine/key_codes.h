#pragma once
// The machine's codes for the keys that type no printable character: what the
// keyboard buffer holds for them, whichever front end the press came from.

namespace tfquiz::machine_key {

inline constexpr char kBackspace = 0x08;
inline constexpr char kTab = 0x09;
inline constexpr char kEnter = 0x0D;
inline constexpr char kEscape = 0x1B;
inline constexpr char kRight = 0x1C;
inline constexpr char kLeft = 0x1D;
inline constexpr char kUp = 0x1E;
inline constexpr char kDown = 0x1F;
inline constexpr char kDelete = 0x7F;

}  // namespace tfquiz::machine_key
