/*
 * Opens and reads files on a mounted drive through DOS paths. The fixture mounts a scratch
 * directory as drive A, so a test writes a host file under a lower-case name and opens it by its
 * upper-case DOS name. ReadAll loops until Read gives 0, and OpenError turns a raised RunTimeError
 * into its number. Descriptor counts taken before and after show whether a file was left open.
 */
#include "host/dos/host_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/dos/host_file_system.h"
#include "machine/run_time_error.h"
#include "support/temporary_directory.h"
#include "support/unprivileged_user.h"

namespace tfquiz {
namespace {

// The iterator holds a descriptor of its own on /proc/self/fd, which is counted too. It adds the
// same to both sides of a comparison, so use the result for differences and not as an absolute
// count.
size_t OpenDescriptorCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

std::string ReadAll(DosFile& file, size_t chunkSize) {
  std::string contents;
  std::vector<uint8_t> buffer(chunkSize);
  for (;;) {
    const size_t count = file.Read(buffer.data(), buffer.size());
    if (count == 0) return contents;
    contents.append(reinterpret_cast<const char*>(buffer.data()), count);
  }
}

// Gives 0 when the file opens. The returned file is a temporary that is destroyed at once, so a
// success holds no descriptor afterwards. Exceptions of other types pass through.
int16_t OpenError(const HostFileSystem& fileSystem, std::string_view dosPath) {
  try {
    fileSystem.OpenForReading(dosPath);
    return 0;
  } catch (const RunTimeError& failure) {
    return failure.number();
  }
}

class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fileSystem.Mount('A', temporary.path().string()); }

  testing::TemporaryDirectory temporary;
  HostFileSystem fileSystem;
};

TEST_F(DosFileTest, ReadsTheWholeFileInChunks) {
  std::string contents;
  // 7 and 256 share no factor, so the contents run through all 256 byte values, NUL, CR, LF and
  // 0x1A included. Neither 7 nor 4096 divides 20000, so those sizes end on a short chunk, while
  // 65536 exceeds the whole file.
  for (int i = 0; i < 20000; ++i) contents += static_cast<char>(i * 7 % 256);
  temporary.Write("quiz.qst", contents);
  for (size_t chunkSize : {1u, 7u, 4096u, 65536u}) {
    const std::unique_ptr<DosFile> file = fileSystem.OpenForReading("A:\\QUIZ.QST");
    EXPECT_EQ(ReadAll(*file, chunkSize), contents) << chunkSize;
    uint8_t byte = 0;
    EXPECT_EQ(file->Read(&byte, 1), 0u) << "stays at the end";
  }
}

TEST_F(DosFileTest, AnEmptyFileEndsAtOnce) {
  temporary.Write("empty.qst");
  const std::unique_ptr<DosFile> file = fileSystem.OpenForReading("A:EMPTY.QST");
  uint8_t buffer[16];
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
}

TEST_F(DosFileTest, TheDestructorClosesTheFile) {
  temporary.Write("quiz.qst", "text,1\r\n");
  const size_t before = OpenDescriptorCount();
  {
    const std::unique_ptr<DosFile> file = fileSystem.OpenForReading("A:\\QUIZ.QST");
    EXPECT_EQ(OpenDescriptorCount(), before + 1);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
}

struct OpenFailure {
  const char* dosPath;
  int16_t errorNumber;
  const char* cause;
};

class DosFileOpenFailure : public DosFileTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(DosFileOpenFailure, RaisesTheErrorAndLeavesNothingOpen) {
  const OpenFailure& c = GetParam();
  temporary.MakeDirectory("sub");
  // A plain blocking open of a FIFO for reading waits for a writer, and none exists here, so such
  // an open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((temporary.path() / "fifo").c_str(), 0600), 0);
  const size_t before = OpenDescriptorCount();
  EXPECT_EQ(OpenError(fileSystem, c.dosPath), c.errorNumber) << c.cause;
  EXPECT_EQ(OpenDescriptorCount(), before) << c.cause;
}

INSTANTIATE_TEST_SUITE_P(Paths, DosFileOpenFailure,
                         ::testing::Values(OpenFailure{"", 52, "empty path"},
                                           OpenFailure{"A:\\NOSUCH.QST", 53, "missing file"},
                                           OpenFailure{"A:\\NOSUCH\\TF.QST", 76,
                                                       "missing directory"},
                                           OpenFailure{"A:\\SUB", 75, "a directory"},
                                           OpenFailure{"A:\\FIFO", 75, "a FIFO"},
                                           OpenFailure{"Z:\\TF.QST", 68, "no such drive"}));

TEST_F(DosFileTest, AFileWithoutReadPermissionIsAnAccessError) {
  testing::OpenToEveryone(temporary.path());
  const std::string locked = temporary.Write("locked.qst", "x");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  temporary.Write("open.qst", "x");
  // Root is not held back by permission bits, so the refusal can be seen only under another user.
  // The files are written and locked before the switch, which lasts until this object goes at the
  // end of the test.
  const testing::ActingAsUnprivilegedUser unprivileged;
  ASSERT_TRUE(unprivileged.acting()) << "cannot act as an unprivileged user";
  ASSERT_FALSE(testing::CanRead(locked));
  const size_t before = OpenDescriptorCount();
  EXPECT_EQ(OpenError(fileSystem, "A:\\LOCKED.QST"), 75);
  EXPECT_EQ(OpenDescriptorCount(), before);
  // A readable neighbour opens, so the refusal is the file's and not the directory's.
  EXPECT_EQ(OpenError(fileSystem, "A:\\OPEN.QST"), 0);
}

}  // namespace
}  // namespace tfquiz
