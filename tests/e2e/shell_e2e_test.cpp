// The whole program in the headless harness: a pass through the menu, the error trap
// on row 25, and the quit.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

// Where text holds a byte that a terminal could take as a control, or that is no
// part of valid UTF-8: its offset and why, or "" when it holds none. Line ends, and
// the tabs between the checker's fields, are its own.
std::string FirstUnsafeByte(const std::string& text, bool tabsAllowed) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::string at = " at byte " + std::to_string(i) + " of " + text;
    if (byte < 0x80) {
      if ((byte < 0x20 && byte != '\n' && !(tabsAllowed && byte == '\t')) || byte == 0x7F)
        return "a control byte" + at;
      ++i;
      continue;
    }
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || byte > 0xF4 || i + length > text.size()) return "invalid UTF-8" + at;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return "invalid UTF-8" + at;
    }
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (byte == 0xC2 && second <= 0x9F) return "a C1 control" + at;
    if ((byte == 0xE0 && second < 0xA0) || (byte == 0xF0 && second < 0x90) ||
        (byte == 0xED && second >= 0xA0) || (byte == 0xF4 && second >= 0x90))
      return "invalid UTF-8" + at;
    i += length;
  }
  return "";
}

enum class Stream { Error, Output };

struct QuotingCase {
  const char* source;
  std::function<void(const TemporaryDirectory&)> make;
  std::vector<std::string> arguments;
  int status;
  Stream stream;      // where the quote appears
  std::string shown;  // the outside bytes as quoted
};

// Every message that quotes outside bytes (an option, a script's name and lines, a
// font directory and the files its fonts.dir names, a snapshot's name, the checker's
// report of a question file) reaches the user's terminal with control bytes and bytes
// of no valid UTF-8 as \xNN: a name or a line must not set the window title, write
// the clipboard or hide the message. The sound device's warning, which only a terminal
// or a window gives, has its test among the terminal's.
TEST(ShellEndToEnd, MessagesQuoteOutsideBytesHarmlessly) {
  const auto nothing = [](const TemporaryDirectory&) {};
  const auto script = [](std::string bytes) {
    return [bytes](const TemporaryDirectory& directory) { directory.Write("script", bytes); };
  };
  const auto questions = [](std::string bytes) {
    return [bytes](const TemporaryDirectory& directory) { directory.Write("quiz.qst", bytes); };
  };
  const std::string jis0208 =
      "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0";
  const std::string jis0201 =
      "-shinonome-gothic-medium-r-normal--16-150-75-75-c-80-jisx0201.1976-0";
  const QuotingCase cases[] = {
      {"a key of a script",
       script("key \x1B]0;owned\x07\n"),
       {"--script=script"},
       1,
       Stream::Error,
       "unknown key '\\x1b]0;owned\\x07'"},
      {"an item of a script",
       script("\xC2\x9B"
              "2J\x1B]52;c;b3duZWQ=\x07\n"),
       {"--script=script"},
       1,
       Stream::Error,
       "unknown item '\\x9b2J\\x1b]52;c;b3duZWQ=\\x07'"},
      {"a typed text",
       script("type \xC2\x85\n"),
       {"--script=script"},
       1,
       Stream::Error,
       "'\\x85' has no Shift-JIS form"},
      {"a script's line of no UTF-8",
       script("key \xFF\xFE\n"),
       {"--script=script"},
       1,
       Stream::Error,
       "script line 1: is not UTF-8 (byte 0xFF at column 5)"},
      {"a script's name",
       nothing,
       {"--script=missing\x1B[2J"},
       1,
       Stream::Error,
       "missing\\x1b[2J"},
      {"an option's value", nothing, {"--frontend=\x1B[8m"}, 1, Stream::Error, "not '\\x1b[8m'"},
      {"an option's value of a C1 control",
       nothing,
       {"--clock=\x9B"
        "8m"},
       1,
       Stream::Error,
       "not '\\x9b8m'"},
      {"an option's name", nothing, {"--\x7F"}, 1, Stream::Error, "unknown option '--\\x7f'"},
      {"a drive's directory", nothing, {"--drive=\x1B:/tmp"}, 1, Stream::Error, "not '\\x1b:/tmp'"},
      {"a font directory",
       nothing,
       {"--font-dir=\x1B]0;owned\x07", "--script=script"},
       1,
       Stream::Error,
       "\\x1b]0;owned\\x07"},
      {"a font directory of no UTF-8",
       nothing,
       {"--font-dir=\xFF\xC2\x9B", "--script=script"},
       1,
       Stream::Error,
       "\\xff\\x9b"},
      {"a font file that fonts.dir names",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir",
                         "2\nk\x1B[2J.pcf " + jis0208 + "\na.pcf " + jis0201 + "\n");
         mkfifo((directory.path() / "fonts/k\x1B[2J.pcf").c_str(), 0600);
       },
       {"--font-dir=fonts", "--script=script"},
       1,
       Stream::Error,
       "fonts/k\\x1b[2J.pcf"},
      {"a snapshot's name",
       script("snapshot \xC2\x9B\x1B[2J/menu.png\nkey 4\n"),
       {"--script=script"},
       1,
       Stream::Error,
       "cannot write \\x9b\\x1b[2J/menu.png"},
      {"a question's text in the report",
       questions("a\x1B]0;x\x07"
                 "b\x7F\\c\td,1\r\n"),
       {"--check", "quiz.qst"},
       0,
       Stream::Output,
       "a\\x1b]0;x\\x07b\\x7f\\\\c\\td"},
      {"an answer field in a warning",
       questions("text,\x1B[8m\r\n"),
       {"--check", "quiz.qst"},
       0,
       Stream::Error,
       "the answer field \"\\x1b[8m\""},
      {"a text that is only blanks and controls",
       questions("\x1B[2J,1\r\n"),
       {"--check", "quiz.qst"},
       0,
       Stream::Output,
       "\\x1b[2J"},
  };
  for (const QuotingCase& c : cases) {
    SCOPED_TRACE(c.source);
    TemporaryDirectory directory;
    directory.Write("script", "key 4\n");
    c.make(directory);
    const ProgramRun run = RunTfquiz(c.arguments, directory.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string& quoted = c.stream == Stream::Error ? run.err : run.out;
    EXPECT_NE(quoted.find(c.shown), std::string::npos) << quoted;
    EXPECT_FALSE(run.err.empty() && run.out.empty());
    EXPECT_EQ(FirstUnsafeByte(run.err, false), "");
    EXPECT_EQ(FirstUnsafeByte(run.out, true), "");
  }
}

}  // namespace
}  // namespace tfquiz::testing
