// Every message of the error trap through the whole program: a fault the user can
// cause, its message on row 25 from column 41 in red, the three-second pause, the
// menu again, and the quit with status 0.

#include <gtest/gtest.h>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

const char kNotFound[] = "このファイルはディスク上にありません。";
const char kBadName[] = "ファイル名の指定が間違っています。";
const char kNoDrive[] = "このディスクドライブは使用できません。";
const char kNoDisk[] = "ドライブにディスクが入っていません。";
const char kBadPath[] = "パス名が不適切です。";
const char kUnprintable[] = "Ｕｎｐｒｉｎｔａｂｌｅ　ｅｒｒｏｒ";

struct MessageCase {
  const char* name;
  std::vector<std::string> arguments;  // host options and the command tail
  std::string file, bytes;             // a file to make, if any
  std::string shownPath;               // the file line from column 13, ASCII
  std::string message;
  int lastColumn;             // of the message
  std::string rowAfter{};     // what row 25 shows after the message
  std::string colorsAfter{};  // and in which colours
};

TEST(ErrorMessagesEndToEnd, EachFaultShowsItsMessageInRedFromColumn41) {
  TemporaryDirectory scratch;  // only for a path that names nothing
  const std::string driveWithoutDisk = "--drive=A:" + (scratch.path() / "no-disk").string();
  const MessageCase cases[] = {
      {"no such file (53)", {"/DSUB\\TF.QST"}, "SUB/.keep", "", "SUB\\TF.QST", kNotFound, 78},
      {"a plus sign in the name (64)", {"/DA+B.QST"}, "", "", "A+B.QST", kBadName, 74},
      {"no such drive (68)", {"/DB:TF.QST"}, "", "", "B:TF.QST", kNoDrive, 78},
      {"a drive without its disk (71)",
       {driveWithoutDisk, "/DA:\\TF.QST"},
       "",
       "",
       "A:\\TF.QST",
       kNoDisk,
       76},
      {"no such directory (76)", {"/DNODIR\\TF.QST"}, "", "", "NODIR\\TF.QST", kBadPath, 60},
      {"a directory for a file (75)", {}, "TF.QST/.keep", "", "TF.QST", kBadPath, 60},
      // Errors without a message of their own.
      {"an empty name (52)", {"/D"}, "", "", "", kUnprintable, 74},
      {"an answer out of range (6)", {}, "TF.QST", "Q,40000\r\n", "TF.QST", kUnprintable, 74},
      {"spaces behind the last line end (62)",
       {},
       "TF.QST",
       "Q,1\r\n  ",
       "TF.QST",
       kUnprintable,
       74},
      // The stop hint is on row 25 by then; the message leaves its last four columns.
      {"a full test of no question (11)",
       {},
       "TF.QST",
       "",
       "TF.QST",
       kUnprintable,
       74,
       "中止",
       "2222"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    if (!c.file.empty()) directory.Write(c.file, c.bytes);
    directory.Write("script", "key 1\nscreen\ncolors\nwait 3\nscreen\nkey 4\n");
    std::vector<std::string> arguments = {"--script=script"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ProgramRun run = RunTfquiz(arguments, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<Dump> dumps = SplitDumps(run.out);
    ASSERT_EQ(dumps.size(), 3u) << run.out;

    // Row 25: the file line in yellow from column 3, the message in red from 41.
    const std::string& row = dumps[0].lines.at(24);
    const std::string fileLine = "  ファイル：" + c.shownPath;  // 12 columns, then the path
    EXPECT_EQ(row, fileLine + std::string(28 - c.shownPath.size(), ' ') + c.message + c.rowAfter);
    const std::string& colors = dumps[1].lines.at(24);
    ASSERT_EQ(colors.size(), 80u);
    EXPECT_EQ(colors.substr(2, 10 + c.shownPath.size()), std::string(10 + c.shownPath.size(), '6'));
    EXPECT_EQ(colors.substr(40, c.lastColumn - 40), std::string(c.lastColumn - 40, '4'));
    EXPECT_EQ(colors.substr(c.lastColumn, c.colorsAfter.size()), c.colorsAfter);

    // Three seconds later the menu is back; its quit ended the run with status 0.
    EXPECT_NEAR(dumps[2].time, dumps[0].time + 3, 0.0015);
    EXPECT_NE(dumps[2].lines.at(22).find("選択"), std::string::npos) << dumps[2].lines.at(22);
  }
}

}  // namespace
}  // namespace tfquiz::testing
