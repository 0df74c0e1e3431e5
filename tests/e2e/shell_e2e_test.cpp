// The whole program in the headless harness: a pass through the menu, the error trap
// on row 25, and the quit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

std::string Row(const Dump& dump, int row) { return dump.lines.at(row - 1); }

TEST(ShellEndToEnd, MissingFileShowsItsMessageOnRow25ThenTheMenuIsBack) {
  TemporaryDirectory directory;
  directory.Write("empty/.keep", "");
  directory.Write("script", "key 1\nscreen\ncolors\nwait 3\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path(), {"DAT=empty"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 3u) << run.out;

  // The message waits out its pause after the closing sweep and the beep.
  const Dump& error = dumps[0];
  EXPECT_EQ(error.name, "screen");
  EXPECT_NEAR(error.time, 0.1 + 1000.0 / 600 + 0.1, 0.0015);
  EXPECT_EQ(Row(error, 25), std::string("  ファイル：empty\\TF.QST") + std::string(16, ' ') +
                                "このファイルはディスク上にありません。");
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(error, row), "") << row;
  // Red from column 41 to 78.
  const std::string& colors25 = dumps[1].lines.at(24);
  EXPECT_EQ(colors25.substr(40, 38), std::string(38, '4'));
  EXPECT_EQ(colors25.substr(2, 10), std::string(10, '6'));

  // Three seconds later the title and menu are back.
  const Dump& menu = dumps[2];
  EXPECT_NEAR(menu.time, error.time + 3, 0.0015);
  EXPECT_NE(Row(menu, 23).find("選択　([1]：総合テスト"), std::string::npos) << Row(menu, 23);
}

// Without a key the results stay a minute, then the title and menu come back.
TEST(ShellEndToEnd, TheResultsGoBackToTheMenuAfterAMinute) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "\"a\",1\r\n");
  directory.Write("script", "key 1 1 Space\nscreen\nwait 59.9\nscreen\nwait 0.2\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 3u) << run.out;
  const std::string back = "  何かキーを押すとメニューに戻ります。";
  EXPECT_EQ(Row(dumps[0], 22), back);
  EXPECT_NEAR(dumps[1].time, dumps[0].time + 59.9, 0.0015);
  EXPECT_EQ(Row(dumps[1], 22), back);
  EXPECT_GT(dumps[2].time, dumps[0].time + 60);
  EXPECT_NE(Row(dumps[2], 23).find("選択　([1]：総合テスト"), std::string::npos)
      << Row(dumps[2], 23);
}

TEST(ShellEndToEnd, QuitEndsWithStatusZeroAndAClearedScreen) {
  TemporaryDirectory directory;
  directory.Write("script", "screen\nkey q\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(Row(dumps[0], 1), std::string(22, ' ') + "Ｑ．Ｚ．Ｘ．　Ｗｏｒｋｓｈｏｐ  2000");
  EXPECT_EQ(Row(dumps[0], 25), "  ファイル：TF.QST");
}

TEST(ShellEndToEnd, ScriptThatRunsOutEndsWithStatus3) {
  TemporaryDirectory directory;
  directory.Write("script", "# nothing but a comment\n\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  EXPECT_EQ(run.status, 3) << run.err;
}

TEST(ShellEndToEnd, HostFaultsAreOneLineAndStatus1) {
  TemporaryDirectory directory;
  directory.Write("bad-script", "key Nonsense\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string mentions;
  } cases[] = {
      {{"--frobnicate"}, "unknown option"},
      {{"--clock=25:00:00.00", "--script=bad-script"}, "--clock"},
      {{"--clock=-1:00:00.00", "--script=bad-script"}, "--clock"},
      {{"--clock=12:-1:00.00", "--script=bad-script"}, "--clock"},
      {{"--clock=12:00:-1.00", "--script=bad-script"}, "--clock"},
      {{"--clock=12:00:00.-1", "--script=bad-script"}, "--clock"},
      {{"--clock=+1:00:00.00", "--script=bad-script"}, "--clock"},
      {{"--script=bad-script"}, "line 1"},
      {{"--script=missing"}, "missing"},
      {{"--drive=1:/tmp"}, "--drive"},
      {{"--font-dir=/nonexistent", "--frontend=headless"}, "xfonts-shinonome"},
      {{}, "no display and no terminal"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunTfquiz(c.arguments, directory.path());
    EXPECT_EQ(run.status, 1) << c.mentions;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "") << c.mentions;
  }
}

// Files the user may not read or write, for the checker, the fonts and the snapshots:
// the message names the refusal. The program runs as an unprivileged user (nobody when
// the test runs as root), for whom permissions count.
TEST(ShellEndToEnd, RefusedFilesAreSaidToBeRefused) {
  TemporaryDirectory directory;
  OpenToEveryone(directory.path());
  chmod(directory.Write("locked.qst", "Q,1\r\n").c_str(), 0);
  directory.Write("open.qst", "Q,1\r\n");
  chmod(directory.MakeDirectory("no-access").c_str(), 0);
  chmod(directory.Write("locked-fonts/fonts.dir", "0\n").c_str(), 0);
  chmod(directory.MakeDirectory("read-only").c_str(), 0555);
  directory.Write("script", "snapshot read-only/menu.png\nkey 4\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {{"--check", "locked.qst"}, 1, "error 75: path/file access error\n"},
      {{"--check", "open.qst"}, 0, ""},
      {{"--check", "no-access/a.qst"}, 1, "error 75: path/file access error\n"},
      {{"--font-dir=no-access", "--script=script"},
       1,
       "tfquiz: no readable fonts.dir in no-access: Permission denied"},
      {{"--font-dir=locked-fonts", "--script=script"},
       1,
       "tfquiz: no readable fonts.dir in locked-fonts: Permission denied"},
      {{"--script=script"}, 1, "tfquiz: cannot write read-only/menu.png: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const ProgramRun run = RunTfquiz(c.arguments, directory.path(), {}, RunAs::UnprivilegedUser);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// A reader that went away is the Unix convention's SIGPIPE, as the manual says, not a
// host fault with a message.
TEST(ShellEndToEnd, AClosedPipeEndsTheCheckerBySigpipe) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "a,1\r\n");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.path().c_str()) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);
    execl(TF_BINARY, TF_BINARY, "--check", "TF.QST", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
}

// Outside bytes quoted in a message reach the user's terminal only as \xNN: a script
// or a name must not set the window title, write the clipboard or hide the message.
TEST(ShellEndToEnd, MessagesQuoteOutsideBytesHarmlessly) {
  TemporaryDirectory directory;
  directory.Write("key-script", "key \x1B]0;owned\x07\n");
  directory.Write("item-script",
                  "\xC2\x9B"
                  "2J\x1B]52;c;b3duZWQ=\x07\n");
  directory.Write("type-script", "type \xC2\x85\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"--script=key-script"}, "unknown key '\\x1b]0;owned\\x07'"},
      {{"--script=item-script"}, "unknown item '\\x9b2J\\x1b]52;c;b3duZWQ=\\x07'"},
      {{"--script=type-script"}, "'\\x85' has no Shift-JIS form"},
      {{"--script=missing\x1B[2J"}, "missing\\x1b[2J"},
      {{"--frontend=\x1B[8m"}, "not '\\x1b[8m'"},
      {{"--clock=\x9B"
        "8m"},
       "not '\\x9b8m'"},
      {{"--\x7F"}, "unknown option '--\\x7f'"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunTfquiz(c.arguments, directory.path());
    EXPECT_EQ(run.status, 1) << c.shown;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    ASSERT_FALSE(run.err.empty());
    for (size_t i = 0; i + 1 < run.err.size(); ++i) {
      const auto byte = static_cast<unsigned char>(run.err[i]);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7F ||
                   (byte >= 0x80 && byte <= 0x9F && i > 0 &&
                    static_cast<unsigned char>(run.err[i - 1]) == 0xC2))
          << "control byte at " << i << " of " << run.err;
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
