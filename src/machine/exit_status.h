#pragma once
// The program's exit statuses, as the command line promises them.

namespace tfquiz::exit_status {

inline constexpr int kQuit = 0;  // the quit choice, or the window closed
inline constexpr int kHostFault = 1;
inline constexpr int kRunTimeError = 2;  // outside the error trap
inline constexpr int kScriptRanOut = 3;  // headless: the program waits after the last item

// A signal that ends the program: 128 + its number, as a shell reports it.
constexpr int ForSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace tfquiz::exit_status
