/*
 * Opens, closes and writes to a close-on-exec pipe whose descriptors live in the caller's
 * SignalPipe. That struct is filled only once both ends are configured, so a failed open leaves it
 * untouched.
 */
#include "host/signals/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace tfquiz {

bool OpenSignalPipe(SignalPipe& pipe, SignalPipeReading reading) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  const bool nonBlockingRead = reading == SignalPipeReading::NonBlocking;
  if (fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0 ||
      (nonBlockingRead && fcntl(fds[0], F_SETFL, O_NONBLOCK) != 0)) {
    // The close calls may overwrite errno.
    const int reason = errno;  // for the caller's message
    close(fds[0]);
    close(fds[1]);
    errno = reason;
    return false;
  }
  pipe.readFd = fds[0];
  pipe.writeFd = fds[1];
  return true;
}

void CloseSignalPipe(SignalPipe& pipe) {
  for (int* fd : {&pipe.readFd, &pipe.writeFd}) {
    // An end already at -1 is skipped, so a repeated call closes nothing twice.
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void HandSignalOver(const SignalPipe& pipe, unsigned char byte) {
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t written = write(pipe.writeFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace tfquiz
