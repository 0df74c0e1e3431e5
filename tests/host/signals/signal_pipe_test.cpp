// The signal pipe: what a handler writes arrives in order, and a handler never waits.

#include "host/signals/signal_pipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace tfquiz {
namespace {

TEST(SignalPipeTest, SignalsArriveInTheOrderHandedOver) {
  SignalPipe pipe;
  ASSERT_TRUE(OpenSignalPipe(pipe, SignalPipeReading::NonBlocking));
  HandSignalOver(pipe, 2);
  HandSignalOver(pipe, 15);
  unsigned char numbers[4] = {};
  EXPECT_EQ(read(pipe.readFd, numbers, sizeof numbers), 2);
  EXPECT_EQ(numbers[0], 2);
  EXPECT_EQ(numbers[1], 15);
  errno = 0;
  EXPECT_EQ(read(pipe.readFd, numbers, sizeof numbers), -1) << "an empty pipe does not wait";
  EXPECT_EQ(errno, EAGAIN);
  CloseSignalPipe(pipe);
  EXPECT_EQ(pipe.readFd, -1);
  EXPECT_EQ(pipe.writeFd, -1);
}

TEST(SignalPipeTest, AHandlerNeverWaitsOnAFullPipeAndKeepsErrno) {
  SignalPipe pipe;
  ASSERT_TRUE(OpenSignalPipe(pipe, SignalPipeReading::Blocking));
  // Far more than a pipe holds: each write past the pipe's capacity is dropped, not
  // waited for.
  for (int i = 0; i < 1 << 20; ++i) {
    errno = EDOM;
    HandSignalOver(pipe, 1);
    ASSERT_EQ(errno, EDOM) << "the interrupted code's errno, after write " << i;
  }
  CloseSignalPipe(pipe);
}

}  // namespace
}  // namespace tfquiz
