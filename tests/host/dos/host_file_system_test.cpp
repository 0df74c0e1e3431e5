/*
 * Resolves DOS paths against real directories, links and a FIFO in a temporary directory, and
 * checks the host path found or the DOS error number raised. Two tables share one set of mounted
 * drives: the first lists paths that lead to a file, the second lists paths that fail. Further
 * tests remount drives, take away permissions and look up as an unprivileged user, or use the
 * drive that exists without any mount. ErrorOf turns the exception into a number, so that success
 * and failure can be compared alike.
 */
#include "host/dos/host_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/text/host_text.h"
#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"
#include "support/temporary_directory.h"
#include "support/unprivileged_user.h"

namespace tfquiz {
namespace {

namespace fs = std::filesystem;

// The error number a resolution raises, or 0 with the host path in `resolved`.
int16_t ErrorOf(const HostFileSystem& fileSystem, std::string_view dosPath,
                std::string* resolved = nullptr) {
  // An exception of another type is not caught and fails the test. On an error the caller's string
  // keeps its old value.
  try {
    std::string hostPath = fileSystem.ResolveFileForReading(dosPath);
    if (resolved != nullptr) *resolved = std::move(hostPath);
    return 0;
  } catch (const RunTimeError& failure) {
    return failure.number();
  }
}

// A drive A: with files that exercise every rule, C: on the same directory, B: on a
// directory that does not exist and D: on a regular file.
class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This file lies beside the drive's directory, so a ".." that climbed out of the root would
    // find it instead of raising 53.
    temporary.Write("outside.txt");
    temporary.Write("drive/inside.txt");
    temporary.Write("drive/Quiz.Qst");
    temporary.Write("drive/sub/file.txt");
    temporary.Write("drive/sub/deeper/deep.txt");
    // Three names that differ in case alone need a host file system that tells case apart.
    temporary.Write("drive/AB");
    temporary.Write("drive/aB");
    temporary.Write("drive/ab");
    temporary.Write("drive/ｑ.txt");
    temporary.Write("drive/ソ.txt");
    temporary.Write("drive/ソ/inner.txt");
    temporary.Write("drive/ゼ.txt");
    temporary.Write("drive/表.txt");
    temporary.Write("drive/my file.txt");
    temporary.Write("drive/math.qst");
    temporary.Write("drive/a_long_file_name_with_several_parts.question");
    temporary.Write("drive/notadir.txt");
    const fs::path drive = temporary.path() / "drive";
    // The link names itself, so following it ends in ELOOP. Link targets are relative to the
    // directory of the link, which makes "sub" below mean drive/sub.
    fs::create_symlink("loop", drive / "loop");
    fs::create_symlink("nowhere", drive / "dangling");
    fs::create_directory_symlink("sub", drive / "linkdir");
    // A FIFO exists but is no regular file. Opening one for reading would normally block until a
    // writer came.
    ASSERT_EQ(mkfifo((drive / "fifo").c_str(), 0600), 0);

    fileSystem.Mount('A', drive.string());
    // The lower-case letter mounts C:, which the paths spell in upper case. C: is also the default
    // drive, so a path without a letter, such as INSIDE.TXT, is looked up here, and its current
    // directory is now the mounted root.
    fileSystem.Mount('c', drive.string());
    // Mounting a missing directory or a regular file succeeds; error 71 comes at the lookup.
    fileSystem.Mount('B', (temporary.path() / "missing").string());
    fileSystem.Mount('D', (temporary.path() / "outside.txt").string());
  }

  // The path is tidied as text and links are not followed, because the resolved path is compared
  // as a string and keeps the link's name, as in linkdir/file.txt.
  std::string HostPathInDrive(const std::string& relative) const {
    return (fs::absolute(temporary.path() / "drive").lexically_normal() / relative).string();
  }

  testing::TemporaryDirectory temporary;
  HostFileSystem fileSystem;
};

struct FoundCase {
  const char* dosPath;
  const char* hostPath;  // below the drive's directory
};

class DosPathFound : public DosPathTest, public ::testing::WithParamInterface<FoundCase> {};

TEST_P(DosPathFound, ResolvesToTheHostFile) {
  const FoundCase& c = GetParam();
  std::string resolved;
  ASSERT_EQ(ErrorOf(fileSystem, c.dosPath, &resolved), 0) << c.dosPath;
  EXPECT_EQ(resolved, HostPathInDrive(c.hostPath)) << c.dosPath;
}

// Paths have to be split by Shift-JIS characters, not bytes: in A:\ソ.TXT the byte 0x5C comes
// twice, first as the separator and then as the second half of ソ. For A:Ab no name matches
// exactly, and among AB, aB and ab the first in byte order is AB, as 'A' is 0x41 and 'a' is 0x61.
INSTANTIATE_TEST_SUITE_P(
    Paths, DosPathFound,
    ::testing::Values(
        FoundCase{"A:\\INSIDE.TXT", "inside.txt"}, FoundCase{"a:\\inside.txt", "inside.txt"},
        FoundCase{"A:INSIDE.TXT", "inside.txt"}, FoundCase{"A:/INSIDE.TXT", "inside.txt"},
        FoundCase{"INSIDE.TXT", "inside.txt"}, FoundCase{"\\INSIDE.TXT", "inside.txt"},
        FoundCase{"C:SUB\\FILE.TXT", "sub/file.txt"},
        FoundCase{"A:\\\\SUB\\\\\\FILE.TXT", "sub/file.txt"},
        FoundCase{"A:SUB/DEEPER\\DEEP.TXT", "sub/deeper/deep.txt"},
        FoundCase{"A:\\QUIZ.QST", "Quiz.Qst"}, FoundCase{"A:quiz.qst", "Quiz.Qst"},
        // An exact match wins; otherwise the first case variant in byte order.
        FoundCase{"A:ab", "ab"}, FoundCase{"A:aB", "aB"}, FoundCase{"A:Ab", "AB"},
        FoundCase{"A:\\..\\..\\INSIDE.TXT", "inside.txt"},
        FoundCase{"A:..\\SUB\\..\\..\\INSIDE.TXT", "inside.txt"},
        FoundCase{"A:\\SUB\\..\\INSIDE.TXT", "inside.txt"},
        FoundCase{"A:\\SUB\\.\\FILE.TXT", "sub/file.txt"},
        FoundCase{"A:.\\SUB\\DEEPER\\..\\FILE.TXT", "sub/file.txt"},
        FoundCase{"A:\\\x83\x5C.TXT", "ソ.txt"},  // ソ: trail byte 0x5C
        FoundCase{"A:\\\x83\x5C\\INNER.TXT", "ソ/inner.txt"},
        FoundCase{"A:\\\x95\x5C.txt", "表.txt"},  // 表: trail byte 0x5C
        FoundCase{"A:\\\x83\x5B.TXT", "ゼ.txt"},  // ゼ: trail byte '['
        FoundCase{"A:\\\x82\x91.TXT", "ｑ.txt"},  // full-width ｑ, file name in the same case
        FoundCase{"A:\\MY FILE.TXT", "my file.txt"},
        FoundCase{"A:\\A_LONG_FILE_NAME_WITH_SEVERAL_PARTS.QUESTION",
                  "a_long_file_name_with_several_parts.question"},
        FoundCase{"A:\\LINKDIR\\FILE.TXT", "linkdir/file.txt"}));

struct ErrorCase {
  // A std::string rather than a C string, since one path holds a NUL byte in its middle.
  std::string dosPath;
  int16_t errorNumber;
  const char* cause;
};

class DosPathError : public DosPathTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DosPathError, RaisesTheDosErrorNumber) {
  const ErrorCase& c = GetParam();
  EXPECT_EQ(ErrorOf(fileSystem, c.dosPath), c.errorNumber) << c.cause << ": " << c.dosPath;
}

// Longer than the 255 bytes that common Linux file systems allow for a name, so the host reports
// an error of its own rather than a missing file. The DOS number must still be that of a missing
// directory or file.
const std::string kLongName(300, 'N');

// Some paths have two faults and so fix the order of the checks: Q:A+B gives 68, the drive before
// the names, and NOSUCH\A+B gives 64, the names before the disk. The bytes 0x81 0x5C form one
// character, so the path that starts with them is a single file name in the current directory, and
// the answer is 53 rather than 76.
INSTANTIATE_TEST_SUITE_P(
    Paths, DosPathError,
    ::testing::Values(
        ErrorCase{"", 52, "empty path"}, ErrorCase{"Q:INSIDE.TXT", 68, "drive not mounted"},
        ErrorCase{"q:\\INSIDE.TXT", 68, "drive not mounted, lower case"},
        ErrorCase{"Q:", 68, "drive not mounted, nothing after it"},
        ErrorCase{"Q:A+B", 68, "the drive is checked before the names"},
        ErrorCase{"1:INSIDE.TXT", 64, "a digit as drive"},
        ErrorCase{":INSIDE.TXT", 64, "a colon first"},
        ErrorCase{"AB:C", 64, "a colon inside a name"},
        ErrorCase{"A:B:C", 64, "a second drive part"},
        ErrorCase{"A:\\SUB\\X:Y", 64, "a colon in a later name"}, ErrorCase{"A+B.TXT", 64, "plus"},
        ErrorCase{"A;B.TXT", 64, "semicolon"}, ErrorCase{"A,B.TXT", 64, "comma"},
        ErrorCase{"A=B.TXT", 64, "equals sign"}, ErrorCase{"A[B.TXT", 64, "opening bracket"},
        ErrorCase{"A]B.TXT", 64, "closing bracket"}, ErrorCase{"A\"B.TXT", 64, "double quote"},
        ErrorCase{"*.TXT", 64, "asterisk"}, ErrorCase{"A?.TXT", 64, "question mark"},
        ErrorCase{"A<B", 64, "less-than sign"}, ErrorCase{"A>B", 64, "greater-than sign"},
        ErrorCase{"A|B", 64, "bar"}, ErrorCase{"A\tB", 64, "control byte"},
        ErrorCase{std::string("A\0B", 3), 64, "NUL byte"}, ErrorCase{"A\x7F", 64, "DEL"},
        ErrorCase{"NOSUCH\\A+B", 64, "names are checked before the disk"},
        ErrorCase{"INSIDE.TXT\x81", 64, "a lead byte at the end"},
        ErrorCase{"\x81 .TXT", 64, "a lead byte before a blank"},
        ErrorCase{"\x81\\INSIDE.TXT", 53, "a lead byte takes the separator behind it"},
        ErrorCase{"\x80.TXT", 64, "0x80 is no Shift-JIS character"},
        ErrorCase{"\xFD.TXT", 64, "0xFD is no Shift-JIS character"},
        ErrorCase{"B:\\INSIDE.TXT", 71, "mounted directory missing"},
        ErrorCase{"B:INSIDE.TXT", 71, "mounted directory missing, relative"},
        ErrorCase{"D:\\INSIDE.TXT", 71, "mounted directory is a file"},
        ErrorCase{"A:\\NOSUCH\\INSIDE.TXT", 76, "directory missing"},
        ErrorCase{"A:\\SUB\\NOSUCH\\DEEP.TXT", 76, "deeper directory missing"},
        ErrorCase{"A:\\NOTADIR.TXT\\X", 76, "a file used as directory"},
        ErrorCase{"A:\\DANGLING\\X", 76, "a dangling link used as directory"},
        ErrorCase{"A:\\" + kLongName + "\\X", 76, "300-character directory name"},
        ErrorCase{"A:\\NOSUCH.TXT", 53, "file missing"},
        ErrorCase{" MATH.QST", 53, "a leading blank is part of the name"},
        ErrorCase{"MATH.QST ", 53, "a trailing blank is part of the name"},
        ErrorCase{"A:\\" + kLongName, 53, "300-character file name"},
        ErrorCase{"A:\\..\\OUTSIDE.TXT", 53, "'..' stops at the drive's root"},
        ErrorCase{"A:\\DANGLING", 53, "dangling link"},
        ErrorCase{"A:\x82\x70.TXT", 53, "full-width letters are not folded"},
        ErrorCase{"A:\\SUB", 75, "a directory"},
        ErrorCase{"A:\\SUB\\", 75, "a directory with a separator behind it"},
        ErrorCase{"A:\\", 75, "the root"}, ErrorCase{"A:", 75, "the current directory"},
        ErrorCase{"A:.", 75, "dot"}, ErrorCase{"A:\\SUB\\..", 75, "dot dot"},
        ErrorCase{"A:\\LINKDIR", 75, "a link to a directory"},
        ErrorCase{"A:\\FIFO", 75, "a FIFO is no file to read"},
        ErrorCase{"A:\\LOOP", 57, "a link loop"},
        ErrorCase{"A:\\LOOP\\X", 57, "a link loop as directory"}));

// The 53 at the end shows that the old root is no longer searched once the letter has a new one.
TEST_F(DosPathTest, MountReplacesAnEarlierMount) {
  fileSystem.Mount('A', (temporary.path() / "drive" / "sub").string());
  std::string resolved;
  ASSERT_EQ(ErrorOf(fileSystem, "A:FILE.TXT", &resolved), 0);
  EXPECT_EQ(resolved, HostPathInDrive("sub/file.txt"));
  EXPECT_EQ(ErrorOf(fileSystem, "A:\\INSIDE.TXT"), 53);
}

TEST_F(DosPathTest, MountRejectsWhatIsNoDriveLetter) {
  EXPECT_THROW(fileSystem.Mount('1', temporary.path().string()), std::invalid_argument);
  EXPECT_THROW(fileSystem.Mount('A', ""), std::invalid_argument);
}

// The state of the root is looked up anew at each access: the same mount that gave 71 works as
// soon as its directory exists.
TEST_F(DosPathTest, AMissingRootBecomesReadyWhenCreated) {
  EXPECT_EQ(ErrorOf(fileSystem, "B:\\X.TXT"), 71);
  temporary.Write("missing/x.txt");
  EXPECT_EQ(ErrorOf(fileSystem, "B:\\X.TXT"), 0);
}

// The lookups are made as an unprivileged user, for whom the permissions count.
class DosPathPermissionTest : public DosPathTest {
 protected:
  // The base class makes the files, so it has to run before access is opened. The tests lock their
  // own directories afterwards, and those modes therefore stand.
  void SetUp() override {
    DosPathTest::SetUp();
    testing::OpenToEveryone(temporary.path());
  }

  // The error number of a lookup made as the unprivileged user.
  int16_t UnprivilegedErrorOf(std::string_view dosPath) {
    // The guard lives until the return value has been computed, so the lookup runs under it. Root
    // would pass the permission checks, and the expected 75 would not appear.
    const testing::ActingAsUnprivilegedUser unprivileged;
    // An ASSERT cannot be used here, because it returns without a value.
    EXPECT_TRUE(unprivileged.acting()) << "cannot act as an unprivileged user";
    return ErrorOf(fileSystem, dosPath);
  }
};

TEST_F(DosPathPermissionTest, ADirectoryWithoutAccessIsAnAccessError) {
  const std::string locked = temporary.MakeDirectory("drive/locked");
  temporary.Write("drive/locked/file.txt");
  // The mode is taken away after the file is written, since an ordinary user could not write into
  // the locked directory.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  EXPECT_EQ(UnprivilegedErrorOf("A:\\LOCKED\\FILE.TXT"), 75);
  EXPECT_EQ(UnprivilegedErrorOf("A:\\locked\\file.txt"), 75);
  // Beside it, what the user may see is found as before.
  EXPECT_EQ(UnprivilegedErrorOf("A:\\SUB\\FILE.TXT"), 0);
  EXPECT_EQ(UnprivilegedErrorOf("A:\\NOSUCH.TXT"), 53);
}

TEST_F(DosPathPermissionTest, AnUnlistableDirectoryFindsOnlyExactNames) {
  const std::string searchOnly = temporary.MakeDirectory("drive/search");
  temporary.Write("drive/search/FILE.TXT");
  // Mode 0111 lets a user reach a known name but not list the directory. FILE.TXT is found
  // directly; file.txt would need the listing to find a case variant, so the answer is 75 and not
  // 53.
  ASSERT_EQ(chmod(searchOnly.c_str(), 0111), 0);
  EXPECT_EQ(UnprivilegedErrorOf("A:\\search\\FILE.TXT"), 0);
  EXPECT_EQ(UnprivilegedErrorOf("A:\\search\\file.txt"), 75);
}

// A root that exists but is closed gives 75, unlike the 71 of a missing one.
TEST_F(DosPathPermissionTest, AMountedRootWithoutAccessIsAnAccessError) {
  const std::string locked = temporary.MakeDirectory("lockedroot");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  fileSystem.Mount('E', locked);
  EXPECT_EQ(UnprivilegedErrorOf("E:\\X"), 75);
}

// The default C: is the host's root with the working directory as its current
// directory, so the test moves there while the file system is made.
class DefaultDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temporary.Write("top.txt");
    temporary.Write("sub/file.txt");
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the
    // construction. The lookups run after that and show that the file system keeps the directory
    // it was made in.
    fs::current_path(temporary.path() / "sub");
    fileSystem = std::make_unique<HostFileSystem>();
    fs::current_path(previous);
  }

  bool Names(std::string_view dosPath, const fs::path& hostFile) const {
    std::string resolved;
    const int16_t number = ErrorOf(*fileSystem, dosPath, &resolved);
    if (number != 0) {
      ADD_FAILURE() << dosPath << " raised " << number;
      return false;
    }
    // Compares the files themselves and not the spelling, as the temporary directory may be
    // reached through links.
    return fs::equivalent(resolved, hostFile);
  }

  testing::TemporaryDirectory temporary;
  // Held by pointer so that it can be made after the change of directory and not together with the
  // fixture.
  std::unique_ptr<HostFileSystem> fileSystem;
};

TEST_F(DefaultDriveTest, RelativePathsStartInTheWorkingDirectory) {
  EXPECT_EQ(fileSystem->defaultDrive(), 'C');
  EXPECT_TRUE(Names("FILE.TXT", temporary.path() / "sub" / "file.txt"));
  EXPECT_TRUE(Names("c:file.txt", temporary.path() / "sub" / "file.txt"));
  EXPECT_TRUE(Names("..\\TOP.TXT", temporary.path() / "top.txt"));
}

TEST_F(DefaultDriveTest, AbsolutePathsStartAtTheHostRoot) {
  std::string dosPath;
  // Builds the DOS path from the host's root downwards: /tmp/x becomes \tmp\x. The names are UTF-8
  // up to here and must be converted, because the file system takes Shift-JIS.
  for (const fs::path& component : fs::canonical(temporary.path()).relative_path()) {
    dosPath += "\\" + component.string();
  }
  std::optional<std::string> shiftJis = Utf8ToShiftJis(dosPath + "\\TOP.TXT");
  if (!shiftJis) GTEST_SKIP() << "temporary directory has no Shift-JIS name";
  EXPECT_TRUE(Names(*shiftJis, temporary.path() / "top.txt"));
  EXPECT_TRUE(Names("C:" + UpperCaseAscii(*shiftJis), temporary.path() / "top.txt"));
}

TEST_F(DefaultDriveTest, DotDotStopsAtTheHostRoot) {
  std::string up;
  for (int i = 0; i < 64; ++i) up += "..\\";
  // The 64 steps are more than the depth of a usual working directory. Those left over stay at the
  // root, which is a directory and therefore gives 75.
  EXPECT_EQ(ErrorOf(*fileSystem, up), 75);
  // The same climb followed by the way down must find the file, which proves that the surplus
  // steps ended at the root.
  std::string dosPath = up;
  for (const fs::path& component : fs::canonical(temporary.path()).relative_path()) {
    dosPath += component.string() + "\\";
  }
  std::optional<std::string> shiftJis = Utf8ToShiftJis(dosPath + "TOP.TXT");
  if (!shiftJis) GTEST_SKIP() << "temporary directory has no Shift-JIS name";
  EXPECT_TRUE(Names(*shiftJis, temporary.path() / "top.txt"));
}

}  // namespace
}  // namespace tfquiz
