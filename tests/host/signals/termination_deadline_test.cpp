#include "host/signals/termination_deadline.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace tfquiz {
namespace {

int g_restoreReport = -1;

void ReportRestore() {
  const char mark = 'R';
  [[maybe_unused]] ssize_t written = write(g_restoreReport, &mark, 1);
}

struct ChildEnd {
  std::optional<int> exitStatus;  // nothing: it did not exit by itself in time
  bool restored = false;
};

// Runs body in a child with a deadline of 100 ms whose restore reports to the parent.
ChildEnd RunChild(void (*body)(TerminationDeadline*&)) {
  int report[2];
  EXPECT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    g_restoreReport = report[1];
    auto* deadline = new TerminationDeadline(ReportRestore, 100 * kNsPerMillisecond);
    body(deadline);
    _exit(0);
  }
  close(report[1]);
  ChildEnd end;
  pollfd readable{report[0], POLLIN, 0};
  // Readable with the mark, or at end of file when the child ended without it.
  if (poll(&readable, 1, 5000) == 1) {
    char mark = 0;
    end.restored = read(report[0], &mark, 1) == 1 && mark == 'R';
  }
  close(report[0]);
  int status = 0;
  for (int waited = 0; waited < 500; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
      return end;
    }
    poll(nullptr, 0, 10);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return end;
}

TEST(TerminationDeadline, AProgramThatNeverComesBackIsEndedWithTheHostRestored) {
  const ChildEnd end = RunChild([](TerminationDeadline*&) {
    TerminationDeadline::Start(143);
    // A read that nothing will ever satisfy.
    int never[2];
    if (pipe(never) == 0) {
      char byte;
      [[maybe_unused]] ssize_t got = read(never[0], &byte, 1);
    }
  });
  EXPECT_EQ(end.exitStatus, 143);
  EXPECT_TRUE(end.restored);
}

TEST(TerminationDeadline, AProgramThatEndsInOrderInTimeKeepsItsOwnWayOut) {
  const ChildEnd end = RunChild([](TerminationDeadline*& deadline) {
    TerminationDeadline::Start(143);
    delete deadline;  // the program's own way out, well within the grace
    poll(nullptr, 0, 300);
    _exit(7);
  });
  EXPECT_EQ(end.exitStatus, 7);
  EXPECT_FALSE(end.restored);
}

TEST(TerminationDeadline, WithoutASignalNothingHappens) {
  const ChildEnd end = RunChild([](TerminationDeadline*&) {
    poll(nullptr, 0, 300);
    _exit(5);
  });
  EXPECT_EQ(end.exitStatus, 5);
  EXPECT_FALSE(end.restored);
}

}  // namespace
}  // namespace tfquiz
