#include "host/signals/termination_deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "host/clock/host_clock.h"

namespace tfquiz {

namespace {

constexpr unsigned char kDisarm = 0;

// Written by signal handlers; the watcher reads the other end.
volatile sig_atomic_t g_deadlineWriteFd = -1;

// One byte from fd, waiting until untilNs at most (kNoDeadline: for ever); -1 when
// the time ran out or the pipe is gone.
int ReadByteUntil(int fd, TimeNs untilNs) {
  for (;;) {
    int timeoutMs = -1;
    if (untilNs != kNoDeadline) {
      const TimeNs leftNs = untilNs - MonotonicNs();
      if (leftNs <= 0) return -1;
      timeoutMs = static_cast<int>((leftNs + kNsPerMillisecond - 1) / kNsPerMillisecond);
    }
    pollfd readable{fd, POLLIN, 0};
    const int ready = poll(&readable, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    if (ready == 0) continue;  // the loop checks the time again
    unsigned char byte = 0;
    const ssize_t count = read(fd, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return -1;
  }
}

}  // namespace

TerminationDeadline::TerminationDeadline(void (*restoreHost)(), TimeNs graceNs)
    : restoreHost_(restoreHost), graceNs_(graceNs) {
  assert(g_deadlineWriteFd < 0 && "one termination deadline at a time");
  if (pipe2(pipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("cannot create a pipe for signals: ") +
                             std::strerror(errno));
  }
  // A handler never waits: a full pipe means a grace period already runs.
  fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
  // The signals are meant for the program thread, where the front end's handlers run.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  watcher_ = std::thread([this] { Watch(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  g_deadlineWriteFd = pipe_[1];
}

TerminationDeadline::~TerminationDeadline() {
  g_deadlineWriteFd = -1;
  const unsigned char disarm = kDisarm;
  // The pipe holds at most a few bytes; this write cannot block or fail for room.
  while (write(pipe_[1], &disarm, 1) < 0 && errno == EINTR) {
  }
  watcher_.join();
  close(pipe_[0]);
  close(pipe_[1]);
}

void TerminationDeadline::Start(int exitStatus) {
  const int fd = g_deadlineWriteFd;
  if (fd < 0 || exitStatus <= 0 || exitStatus > 255) return;
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(exitStatus);
  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  errno = savedErrno;
}

void TerminationDeadline::Watch() {
  const int status = ReadByteUntil(pipe_[0], kNoDeadline);
  if (status <= 0) return;  // disarmed before any signal
  const TimeNs untilNs = MonotonicNs() + graceNs_;
  for (;;) {
    const int next = ReadByteUntil(pipe_[0], untilNs);
    if (next == kDisarm) return;  // the program ended in order in time
    if (next < 0) break;          // the time is up; later signals change nothing
  }
  restoreHost_();
  _exit(status);
}

}  // namespace tfquiz
