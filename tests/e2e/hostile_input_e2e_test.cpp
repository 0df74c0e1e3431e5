// Hostile input through the whole program in the headless harness: damaged, huge,
// strange or vanishing question files, answers out of range, a test far beyond the
// 16-bit counters, control bytes in texts and typed names. Each case gets its error
// message on row 25 or its defined behaviour, and the menu always comes back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "host/text/host_text.h"
#include "host/text/utf8.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

namespace fs = std::filesystem;

const char kMenuLine[] = "選択　([1]：総合テスト";
const char kFileNotFound[] = "このファイルはディスク上にありません。";
const char kBadPath[] = "パス名が不適切です。";
const char kUnprintable[] = "Ｕｎｐｒｉｎｔａｂｌｅ　ｅｒｒｏｒ";
const char kRight[] = "やりました！　正解です!!";
const char kWrong[] = "残念でした。間違いです。";

// The trap's message for an error number, as the screen dump shows it.
std::string MessageFor(int errorNumber) {
  switch (errorNumber) {
    case 53:
      return kFileNotFound;
    case 54:
    case 64:
      return "ファイル名の指定が間違っています。";
    case 68:
      return "このディスクドライブは使用できません。";
    case 71:
      return "ドライブにディスクが入っていません。";
    case 75:
    case 76:
      return kBadPath;
    default:
      return kUnprintable;
  }
}

std::string ShiftJis(const std::string& utf8) { return Utf8ToShiftJis(utf8).value(); }

std::vector<Dump> Screens(const ProgramRun& run) {
  std::vector<Dump> screens;
  for (const Dump& dump : SplitDumps(run.out)) {
    if (dump.name == "screen") screens.push_back(dump);
  }
  return screens;
}

// The screen column (from 1) at which byte offset `at` of a dumped row stands: a
// half-width character takes one column, any other non-ASCII character two.
int ColumnAt(const std::string& row, size_t at) {
  int column = 1;
  size_t i = 0;
  while (i < at && i < row.size()) {
    const auto character = NextCodePoint(std::string_view(row).substr(i));
    if (!character) {
      ADD_FAILURE() << "a dump that is not UTF-8: " << row;
      break;
    }
    const auto [code, length] = *character;
    const bool halfWidth = length == 1 || (code >= 0xFF61 && code <= 0xFF9F);
    column += halfWidth ? 1 : 2;
    i += length;
  }
  return column;
}

// What a screen dump shows of an error: the message from column 41 of row 25.
void ExpectErrorOnRow25(const Dump& screen, const std::string& message) {
  ASSERT_EQ(screen.lines.size(), 25u);
  const std::string& row = screen.lines[24];
  const size_t at = row.find(message);
  ASSERT_NE(at, std::string::npos) << "row 25: " << row;
  EXPECT_EQ(ColumnAt(row, at), 41) << "row 25: " << row;
}

void ExpectMenu(const Dump& screen) {
  ASSERT_EQ(screen.lines.size(), 25u);
  EXPECT_NE(screen.lines[22].find(kMenuLine), std::string::npos) << "row 23: " << screen.lines[22];
}

// Chooses the full test, dumps the error, and after the three-second pause the menu.
const char kErrorScript[] = "key 1\nscreen\nwait 3\nscreen\nkey 4\n";

// The screens of a run that ended with the quit choice.
std::vector<Dump> ScreensUntilQuit(const ProgramRun& run) {
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  return Screens(run);
}

// Runs the script in directory, where the question files are, up to the quit choice.
std::vector<Dump> RunScript(const TemporaryDirectory& directory, const std::string& script) {
  directory.Write("script", script);
  return ScreensUntilQuit(RunTfquiz({"--script=script"}, directory.path()));
}

void ExpectErrorThenMenu(const std::vector<Dump>& screens, const std::string& message) {
  ASSERT_EQ(screens.size(), 2u);
  ExpectErrorOnRow25(screens[0], message);
  ExpectMenu(screens[1]);
}

// Chooses the full test, answers 1, stops with Esc in the pause and leaves the results.
const char kAnswerScript[] =
    "key 1\nscreen\nkey 1\nscreen\nkey Esc\nscreen\nkey Space\nscreen\nkey 4\n";

// The question shown first and the judgement of the answer 1; the results then count
// one answer and the menu is back.
void ExpectQuestionThenMenu(const std::vector<Dump>& screens, const std::string& row10,
                            const std::string& judgement) {
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(screens[0].lines[7].rfind("  Ｑ：   1", 0), 0u) << screens[0].lines[7];
  EXPECT_EQ(screens[0].lines[9], row10);
  EXPECT_EQ(screens[1].lines[14], "  " + judgement);
  EXPECT_EQ(screens[2].lines[9], std::string(34, ' ') + "問題数：   1");
  ExpectMenu(screens[3]);
}

// A file of totalBytes that holds head at its start and tail at its end, with a hole
// of NUL bytes between them that takes no room on the disk.
void WriteSparse(const fs::path& path, const std::string& head, off_t totalBytes,
                 const std::string& tail) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(write(descriptor, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  const off_t tailAt = totalBytes - static_cast<off_t>(tail.size());
  ASSERT_EQ(pwrite(descriptor, tail.data(), tail.size(), tailAt),
            static_cast<ssize_t>(tail.size()));
  close(descriptor);
  ASSERT_EQ(fs::file_size(path), static_cast<uintmax_t>(totalBytes));
}

constexpr off_t k100MB = 100 * 1000 * 1000;

struct FileErrorCase {
  const char* name;
  std::function<void(const TemporaryDirectory&)> make;  // makes TF.QST
  std::string message;
};

TEST(HostileInputEndToEnd, QuestionFilesThatFailGiveTheirMessageThenTheMenu) {
  auto contents = [](std::string bytes) {
    return [bytes](const TemporaryDirectory& directory) { directory.Write("TF.QST", bytes); };
  };
  const FileErrorCase cases[] = {
      // Error 5 after 32,767 bytes of the text: the rest is never read.
      {"a single text of 100 MB",
       [](const TemporaryDirectory& directory) {
         WriteSparse(directory.path() / "TF.QST", std::string(40'000, 'A'), k100MB, "A,1\r\n");
       },
       kUnprintable},
      // No question: the full test's results divide by zero (error 11).
      {"only 0x1A", contents("\x1A"), kUnprintable},
      {"only 0x1A, many", contents(std::string(5000, '\x1A')), kUnprintable},
      // LF alone ends no field: one text without an answer.
      {"10,000 blank lines with LF only", contents(std::string(10'000, '\n')), kUnprintable},
      {"a text whose last byte is a lead byte, without answer", contents("\x82"), kUnprintable},
      // Errors 6 (overflow) and 13 (type mismatch) have no message of their own.
      {"answer 40000", contents("Q,40000\r\n"), kUnprintable},
      {"answer -32769", contents("Q,-32769\r\n"), kUnprintable},
      {"answer 32767.5 rounds beyond the range", contents("Q,32767.5\r\n"), kUnprintable},
      {"answer 1E10", contents("Q,1E10\r\n"), kUnprintable},
      {"answer &H10000", contents("Q,&H10000\r\n"), kUnprintable},
      {"answer with a broken type mark", contents("Q,1.5%\r\n"), kUnprintable},
      {"overflow after good questions", contents("A,1\r\nB,2\r\nC,99999\r\n"), kUnprintable},
      // Not a file: an access error (75).
      {"a directory",
       [](const TemporaryDirectory& directory) {
         fs::create_directories(directory.path() / "TF.QST");
       },
       kBadPath},
      {"a FIFO",
       [](const TemporaryDirectory& directory) {
         ASSERT_EQ(mkfifo((directory.path() / "TF.QST").c_str(), 0600), 0);
       },
       kBadPath},
      {"a link to nowhere",
       [](const TemporaryDirectory& directory) {
         fs::create_symlink("nowhere.qst", directory.path() / "TF.QST");
       },
       kFileNotFound},
      // A loop of links is a fault of the disk (57).
      {"a link to itself",
       [](const TemporaryDirectory& directory) {
         fs::create_symlink("TF.QST", directory.path() / "TF.QST");
       },
       kUnprintable},
  };
  for (const FileErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    c.make(directory);
    ExpectErrorThenMenu(RunScript(directory, kErrorScript), c.message);
  }
}

struct PermissionCase {
  const char* name;
  std::function<void(const TemporaryDirectory&)> make;
  const char* dat;  // where the program looks for TF.QST
  std::string message;
};

// What the user may not read is an access fault (75), never a missing file (53): the
// program runs as an unprivileged user (nobody when the test runs as root).
TEST(HostileInputEndToEnd, WhatTheUserMayNotReadIsAnAccessError) {
  const PermissionCase cases[] = {
      {"an unreadable file",
       [](const TemporaryDirectory& directory) {
         ASSERT_EQ(chmod(directory.Write("TF.QST", "Q,1\r\n").c_str(), 0), 0);
       },
       ".", kBadPath},
      {"a file in a directory without access",
       [](const TemporaryDirectory& directory) {
         directory.Write("LOCKED/TF.QST", "Q,1\r\n");
         ASSERT_EQ(chmod((directory.path() / "LOCKED").c_str(), 0), 0);
       },
       "LOCKED", kBadPath},
      // The same user finds what is there and misses what is not.
      {"a missing file beside them", [](const TemporaryDirectory&) {}, ".", kFileNotFound},
  };
  for (const PermissionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    OpenToEveryone(directory.path());
    c.make(directory);
    directory.Write("script", kErrorScript);
    ExpectErrorThenMenu(
        ScreensUntilQuit(RunTfquiz({"--script=script"}, directory.path(),
                                   {std::string("DAT=") + c.dat}, RunAs::UnprivilegedUser)),
        c.message);
  }
}

struct LoadedCase {
  const char* name;
  std::function<void(const TemporaryDirectory&)> make;  // makes TF.QST
  std::string row10;                                    // question 1 as shown
  std::string judgement;                                // of the answer 1
};

TEST(HostileInputEndToEnd, StrangeQuestionFilesLoadAsDefined) {
  auto contents = [](std::string bytes) {
    return [bytes](const TemporaryDirectory& directory) { directory.Write("TF.QST", bytes); };
  };
  const LoadedCase cases[] = {
      // The file ends inside the lead byte of 地: a text without an answer, not counted.
      {"truncated in a double-byte character after a question",
       contents(ShiftJis("問題,1\r\n") + "\x92"), "  問題", kRight},
      // A lead byte before a comma stays in the text as a cell that shows nothing.
      {"a text ending in a lone lead byte", contents(ShiftJis("問題") + "\x82,1\r\n"), "  問題",
       kRight},
      // An answer field of a lone lead byte has no digits: 0, so every key is wrong.
      {"truncated in the answer's double-byte character", contents(ShiftJis("問題,") + "\x82"),
       "  問題", kWrong},
      // Every CR LF closes a field: empty texts with empty answers (0), up to 1000.
      {"10,000 blank lines", contents([] {
         std::string lines;
         for (int i = 0; i < 10'000; ++i) lines += "\r\n";
         return lines;
       }()),
       "", kWrong},
      // NUL bytes are dropped wherever they stand, so 100 MB of them are read past.
      {"100 MB of NUL bytes before the question",
       [](const TemporaryDirectory& directory) {
         WriteSparse(directory.path() / "TF.QST", "", k100MB, "Q,1\r\n");
       },
       "  Q", kRight},
      // Control bytes are cells like any other byte (shown blank in the dump); the
      // escape does not clear the screen and the NUL is dropped by the loader.
      {"control bytes in a text",
       contents(std::string("A\x1B[2JB\x07") + "C" + std::string(1, '\0') +
                "D\x01"
                "E\x08"
                "F\x7F"
                "G\x1B"
                "c,1\r\n"),
       "  A [2JB CD E F G c", kRight},
  };
  for (const LoadedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    c.make(directory);
    ExpectQuestionThenMenu(RunScript(directory, kAnswerScript), c.row10, c.judgement);
  }
}

// Random bytes, checked against the program's own reading of the same file: what
// --check reports (an error number, or the questions) is what the test meets.
TEST(HostileInputEndToEnd, BinaryFilesBehaveAsTheCheckerReadsThem) {
  for (const bool withCtrlZ : {true, false}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << (withCtrlZ ? "" : ", no 0x1A"));
      std::mt19937 engine(seed);
      std::string bytes(64 * 1024, '\0');
      for (char& byte : bytes) {
        byte = static_cast<char>(engine() >> 24);
        // Without 0x1A the whole file is data, not just its first few hundred bytes.
        if (!withCtrlZ && byte == '\x1A') byte = '\x1B';
      }
      TemporaryDirectory directory;
      directory.Write("TF.QST", bytes);
      ProgramRun check = RunTfquiz({"--check", "TF.QST"}, directory.path());
      if (check.status != 0) {
        ASSERT_EQ(check.status, 1) << check.err;
        const size_t at = check.err.rfind("error ");
        ASSERT_NE(at, std::string::npos) << check.err;
        ExpectErrorThenMenu(RunScript(directory, kErrorScript),
                            MessageFor(std::stoi(check.err.substr(at + 6))));
        continue;
      }
      if (check.out.rfind("questions: 0\n") != std::string::npos) {
        ExpectErrorThenMenu(RunScript(directory, kErrorScript), kUnprintable);
        continue;
      }
      // The first line: "1", a tab, the answer as stored, a tab, the text.
      ASSERT_EQ(check.out.substr(0, 2), "1\t") << check.out.substr(0, 200);
      const bool answerIsOne = check.out.substr(2, 2) == "1\t";
      std::vector<Dump> screens = RunScript(directory, kAnswerScript);
      ASSERT_EQ(screens.size(), 4u);
      // The text may scroll the window; the judgement stands at its fixed row.
      EXPECT_EQ(screens[1].lines[14], std::string("  ") + (answerIsOne ? kRight : kWrong));
      EXPECT_EQ(screens[2].lines[9], std::string(34, ' ') + "問題数：   1");
      ExpectMenu(screens[3]);
    }
  }
}

// Files that are no question files, as a careless or hostile user may name them: the
// checker must read them as a test does, at once and with the same error number.
TEST(HostileInputEndToEnd, SpecialFilesGiveTheCheckerAndATestTheSameError) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    int errorNumber;
  } cases[] = {
      // Opened without a writer, a FIFO would block the open for ever.
      {"a FIFO without a writer", [](const fs::path& file) { mkfifo(file.c_str(), 0600); }, 75},
      // Read, it would never end.
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       75},
      {"a link to /dev/null", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
       75},
      {"a symlink loop", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    c.make(directory.path() / "TF.QST");
    ProgramRun check = RunTfquiz({"--check", "TF.QST"}, directory.path());
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err.rfind("error " + std::to_string(c.errorNumber) + ": ", 0), 0u) << check.err;
    EXPECT_EQ(check.out, "");
    ExpectErrorThenMenu(RunScript(directory, kErrorScript), MessageFor(c.errorNumber));
  }
}

struct TypedNameCase {
  const char* name;
  std::function<void(const TemporaryDirectory&)> make;
  std::string typing;   // script lines that type the name, Enter excluded
  std::string message;  // the error it gives, or empty: question 1 is shown
  std::string row25;    // the start of row 25 during the test, when loaded
};

TEST(HostileInputEndToEnd, TypedFileNames) {
  auto file = [](std::string name) {
    return [name](const TemporaryDirectory& directory) { directory.Write(name, "Q,1\r\n"); };
  };
  const std::string longName = std::string(251, 'A') + ".QST";  // 255 bytes, the line's limit
  const TypedNameCase cases[] = {
      // The line editor takes no control character: they are pressed, and ignored.
      {"control characters", file("TF.QST"),
       "type T\nkey \\x01 \\x07 Tab Esc \\x00 \\x1B \\x1F\ntype F.QST\n", "", "  ファイル：TF.QST"},
      // Delete and Backspace are no control characters to it: they erase.
      {"erasing keys", file("TF.QST"), "type TX\nkey \\x7F\ntype FY\nkey Backspace\ntype .QST\n",
       "", "  ファイル：TF.QST"},
      {"300 characters", file("TF.QST"), "type " + std::string(300, 'A') + "\n", kFileNotFound, ""},
      // The characters beyond 255 bytes are not taken, so the name is the file's. The
      // file line runs over four rows of the menu's window, which then ends at row 25:
      // row 25 keeps the name's last 27 characters.
      {"300 characters of which the first 255 name a file", file(longName),
       "type " + longName + std::string(45, 'B') + "\n", "", std::string(23, 'A') + ".QST  "},
      // ソ is 0x83 0x5C and 表 0x95 0x5C: their second bytes are no separators.
      {"trail byte 0x5C", file("ソ.QST"), "type ソ.QST\n", "", "  ファイル：ソ.QST"},
      {"trail bytes 0x5C in a directory and a file", file("ソ/表.QST"), "type ソ\\表.QST\n", "",
       "  ファイル：ソ\\表.QST"},
      {"trail byte 0x5C at the end of a directory's name", file("ソ/表.QST"), "type ソ\n", kBadPath,
       ""},
  };
  for (const TypedNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    c.make(directory);
    const std::string typing = "key 3\n" + c.typing + "key Enter\n";
    if (!c.message.empty()) {
      ExpectErrorThenMenu(RunScript(directory, typing + kErrorScript), c.message);
      continue;
    }
    std::vector<Dump> screens = RunScript(directory, typing + kAnswerScript);
    ExpectQuestionThenMenu(screens, "  Q", kRight);
    if (!screens.empty()) {
      EXPECT_EQ(screens[0].lines[24].rfind(c.row25, 0), 0u) << screens[0].lines[24];
    }
  }
}

// Holds the program at one moment of its script while the test changes files: the
// script writes a snapshot into each of two FIFOs, and a FIFO opened for writing waits
// for a reader. The change runs after the first snapshot has been read and before the
// second is, so the program goes no further than that moment before it is done. (Two
// FIFOs, because the program may open the second while the end of the first is still
// being read.)
class HeldChange {
 public:
  HeldChange(const fs::path& directory, std::function<void()> change)
      : fifos_{directory / "hold-1.png", directory / "hold-2.png"}, change_(std::move(change)) {
    for (const fs::path& fifo : fifos_) {
      if (mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO " << fifo;
    }
    thread_ = std::thread([this] {
      Drain(fifos_[0]);
      if (!released_) {
        change_();
        changed_ = true;
      }
      Drain(fifos_[1]);
      finished_ = true;
    });
  }
  // When the program never reached its snapshots, opening for writing frees the reader.
  ~HeldChange() {
    released_ = true;
    while (!finished_) {
      for (const fs::path& fifo : fifos_) {
        const int descriptor = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0) close(descriptor);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
  }
  HeldChange(const HeldChange&) = delete;
  HeldChange& operator=(const HeldChange&) = delete;

  // The script items that hold the program.
  static std::string Items() { return "snapshot hold-1.png\nsnapshot hold-2.png\n"; }
  // The change has run; once the program has gone past its snapshots, it has.
  bool changed() const { return changed_; }

 private:
  static void Drain(const fs::path& fifo) {
    const int descriptor = open(fifo.c_str(), O_RDONLY);
    if (descriptor < 0) return;
    char buffer[4096];
    while (read(descriptor, buffer, sizeof buffer) > 0) {
    }
    close(descriptor);
  }

  const fs::path fifos_[2];
  std::function<void()> change_;
  std::atomic<bool> released_ = false;
  std::atomic<bool> changed_ = false;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

struct FileChangeCase {
  const char* name;
  std::function<void(const fs::path& file)> change;
  std::string message;  // the error of the second test, or empty: it asks row10
  std::string row10;
  std::string judgement;  // of the answer 1
};

TEST(HostileInputEndToEnd, FileDeletedOrReplacedBetweenTwoTests) {
  const FileChangeCase cases[] = {
      {"deleted", [](const fs::path& file) { fs::remove(file); }, kFileNotFound, "", ""},
      {"replaced",
       [](const fs::path& file) {
         const fs::path fresh = file.parent_path() / "fresh";
         std::ofstream(fresh, std::ios::binary) << "NEW,2\r\n";
         fs::rename(fresh, file);
       },
       "", "  NEW", kWrong},
      {"rewritten in place",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "AGAIN,1\r\n"; }, "",
       "  AGAIN", kRight},
      {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }, kUnprintable, "", ""},
      {"replaced by a directory",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directory(file);
       },
       kBadPath, "", ""},
  };
  for (const FileChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    const fs::path file = directory.Write("TF.QST", "OLD,1\r\n");
    const std::string firstTest = "key 1\nscreen\nkey 1\nkey Esc\nkey Space\n";
    const std::string secondTest = c.message.empty() ? kAnswerScript : kErrorScript;
    std::vector<Dump> screens;
    {
      HeldChange held(directory.path(), [&] { c.change(file); });
      screens = RunScript(directory, firstTest + HeldChange::Items() + secondTest);
      EXPECT_TRUE(held.changed()) << "the program never reached its snapshots";
    }
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens[0].lines[9], "  OLD");
    screens.erase(screens.begin());
    if (c.message.empty()) {
      ExpectQuestionThenMenu(screens, c.row10, c.judgement);
    } else {
      ExpectErrorThenMenu(screens, c.message);
    }
  }
}

// 70,000 answers to the one question of the file: 35,000 right, then 35,000 wrong. The
// 16-bit counters wrap as the machine's do, and the fields that no longer hold them
// grow with "%" in front.
TEST(HostileInputEndToEnd, RandomTestOf70000AnswersWrapsTheCounters) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "Q,1\r\n");
  std::string script = "key 2\n";
  // Each question: the answer, then a key that ends the pause and is no stop key.
  auto answer = [&script](int count, char key) {
    for (int i = 0; i < count; ++i) script += std::string("key ") + key + " 1\n";
  };
  answer(32'767, '1');
  script += "screen\n";
  answer(1, '1');
  script += "screen\n";
  answer(35'000 - 32'768, '1');
  answer(34'999, '2');
  script += "key 2 Esc\nscreen\nkey Space\nscreen\nkey 4\n";
  std::vector<Dump> screens = RunScript(directory, script);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_NE(screens[0].lines[7].find("正解：%32767  間違い："), std::string::npos)
      << screens[0].lines[7];
  EXPECT_NE(screens[1].lines[7].find("正解：%-32768  間違い："), std::string::npos)
      << screens[1].lines[7];

  // right = wrong = 35,000 - 65,536 = -30,536; the total wraps to 4,464; the
  // percentage -30,536 / 4,464 x 100 rounds to -684, outside every band: no comment.
  const Dump& results = screens[2];
  EXPECT_EQ(results.lines[9], std::string(34, ' ') + "問題数：4464");
  EXPECT_EQ(results.lines[11], std::string(34, ' ') + "正　解：%-30536");
  EXPECT_EQ(results.lines[13], std::string(34, ' ') + "間違い：%-30536");
  EXPECT_EQ(results.lines[15], std::string(34, ' ') + "正解率：%-684%");
  EXPECT_EQ(results.lines[18], "");
  EXPECT_EQ(results.lines[21], "  何かキーを押すとメニューに戻ります。");
  ExpectMenu(screens[3]);
}

}  // namespace
}  // namespace tfquiz::testing
