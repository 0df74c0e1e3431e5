// What `tfquiz --check` reads: a file piped through a converter, standard input, a
// process substitution, a FIFO that someone writes into; and what it refuses at once
// (a FIFO without a writer, a device, a directory). Each run has a deadline, so that a
// checker that hangs fails the test instead of holding it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/window_program.h"
#include "host/text/host_text.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace tfquiz::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Only reached when the checker hangs.
constexpr seconds kDeadline = seconds(20);

// Two questions in UTF-8, as an author writes them before converting them.
const char kQuestionsUtf8[] =
    "富士山は日本一高い山である。,1\r\n"
    "月は西から昇る。,2\r\n";
// The report: number, answer, text, then the count.
const char kReport[] =
    "1\t1\t富士山は日本一高い山である。\n"
    "2\t2\t月は西から昇る。\n"
    "questions: 2\n";

struct ShellRun {
  std::optional<int> status;  // nothing: still running at the deadline (then killed)
  std::string out;
  std::string err;
};

// Runs a bash command line in directory, with TFQUIZ naming the program.
ShellRun RunShell(const TemporaryDirectory& directory, const std::string& command) {
  const fs::path outPath = directory.path() / ".out", errPath = directory.path() / ".err";
  pid_t child = StartChild({"bash", "-c", command}, directory.path(),
                           {std::string("TFQUIZ=") + TF_BINARY}, outPath, errPath);
  ShellRun run;
  run.status = WaitForChild(child, kDeadline);
  if (!run.status) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

TEST(CheckerInputEndToEnd, ReadsPipesStandardInputAndProcessSubstitutions) {
  struct Case {
    const char* command;
  } cases[] = {
      {"iconv -f utf-8 -t cp932 q.txt | \"$TFQUIZ\" --check -"},
      {"iconv -f utf-8 -t cp932 q.txt | \"$TFQUIZ\" --check /dev/stdin"},
      {"\"$TFQUIZ\" --check <(iconv -f utf-8 -t cp932 q.txt)"},
      {"\"$TFQUIZ\" --check <(cat q.qst)"},
      {"\"$TFQUIZ\" --check - < q.qst"},
      {"\"$TFQUIZ\" --check /dev/stdin < q.qst"},
      // The writer takes its time: the checker waits for the end of the pipe.
      {"{ head -c 20 q.qst; sleep 0.2; tail -c +21 q.qst; } | \"$TFQUIZ\" --check -"},
  };
  TemporaryDirectory directory;
  directory.Write("q.txt", kQuestionsUtf8);
  directory.Write("q.qst", Utf8ToShiftJis(kQuestionsUtf8).value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ShellRun run = RunShell(directory, c.command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, kReport);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CheckerInputEndToEnd, AnEmptyPipeIsAnEmptyFile) {
  TemporaryDirectory directory;
  ShellRun run = RunShell(directory, "printf '' | \"$TFQUIZ\" --check -");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "questions: 0\n");
}

TEST(CheckerInputEndToEnd, WhatCouldBlockOrIsNoFileIsRefusedAtOnce) {
  struct Case {
    const char* what;
    const char* command;
  } cases[] = {
      {"a FIFO without a writer", "mkfifo fifo && \"$TFQUIZ\" --check fifo"},
      {"a directory", "\"$TFQUIZ\" --check ."},
      {"a device", "\"$TFQUIZ\" --check /dev/zero"},
      {"a device as standard input", "\"$TFQUIZ\" --check - < /dev/zero"},
      {"a directory as standard input", "\"$TFQUIZ\" --check - < ."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory directory;
    ShellRun run = RunShell(directory, c.command);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "error 75: path/file access error\n");
    EXPECT_EQ(run.out, "");
  }
}

// Whether process pid holds the file open for reading (not only a copy of the test's
// own writer, as a child has before it starts the program).
bool HoldsOpenForReading(pid_t pid, const fs::path& file) {
  struct stat wanted {};
  if (stat(file.c_str(), &wanted) != 0) return false;
  const fs::path process = "/proc/" + std::to_string(pid);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(process / "fd", error)) {
    struct stat held {};
    if (stat(entry.path().c_str(), &held) != 0 || held.st_dev != wanted.st_dev ||
        held.st_ino != wanted.st_ino) {
      continue;
    }
    // "flags:" in octal; the access mode in its lowest bits.
    std::string info = ReadFile(process / "fdinfo" / entry.path().filename());
    size_t at = info.find("flags:");
    if (at != std::string::npos &&
        (std::stoul(info.substr(at + 6), nullptr, 8) & O_ACCMODE) == O_RDONLY)
      return true;
  }
  return false;
}

TEST(CheckerInputEndToEnd, AFifoWithAWriterIsReadToItsEnd) {
  TemporaryDirectory directory;
  const fs::path fifo = directory.path() / "TF.QST";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes = Utf8ToShiftJis(kQuestionsUtf8).value();
  const size_t half = bytes.size() / 2;
  // A writer in place before the checker comes, with half of the file written: held
  // open for reading and writing a moment, the FIFO keeps what is written into it.
  const int both = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(both, 0);
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, bytes.data(), half), static_cast<ssize_t>(half));
  close(both);

  const fs::path outPath = directory.path() / ".out", errPath = directory.path() / ".err";
  pid_t child =
      StartChild({TF_BINARY, "--check", "TF.QST"}, directory.path(), {}, outPath, errPath);
  // The rest once the checker has the FIFO open, then the end of it.
  std::optional<int> status;
  EXPECT_TRUE(WaitUntil(
      [&] {
        if (HoldsOpenForReading(child, fifo)) return true;
        status = WaitForChild(child, {});
        return status.has_value();
      },
      kDeadline));
  // A checker gone already leaves nobody to read: no SIGPIPE for the test.
  signal(SIGPIPE, SIG_IGN);
  const ssize_t written = write(writer, bytes.data() + half, bytes.size() - half);
  signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(written, static_cast<ssize_t>(bytes.size() - half));
  close(writer);
  if (!status) status = WaitForChild(child, kDeadline);
  if (!status) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  EXPECT_EQ(status, 0) << ReadFile(errPath);
  EXPECT_EQ(ReadFile(outPath), kReport);
}

}  // namespace
}  // namespace tfquiz::testing
