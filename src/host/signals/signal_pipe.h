#pragma once
// The pipe through which a signal handler hands a signal over: it writes the signal's
// number, the one thing a handler may safely do, and the program reads it where it
// waits. A plain pair of descriptors, so that a handler can reach it in a global. The
// write end never blocks: a flood of signals cannot hang a handler.

namespace tfquiz {

enum class SignalPipeReading { Blocking, NonBlocking };

struct SignalPipe {
  int readFd = -1;
  int writeFd = -1;
};

// Opens the pipe; the read end blocks for a thread that only waits for signals. False
// when the host gives no pipe (both ends stay -1), errno saying why.
bool OpenSignalPipe(SignalPipe& pipe, SignalPipeReading reading);
void CloseSignalPipe(SignalPipe& pipe);
// Writes byte into the pipe; safe in a signal handler, and errno stays as it was.
void HandSignalOver(const SignalPipe& pipe, unsigned char byte);

}  // namespace tfquiz
