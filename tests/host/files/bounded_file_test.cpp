// Outside files read whole: only regular files, and only up to their bound, whatever
// size they claim.

#include "host/files/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "support/temporary_directory.h"

namespace tfquiz {
namespace {

using testing::TemporaryDirectory;

// An empty result means the file was read. A std::filesystem::filesystem_error is a
// std::runtime_error as well, so it would come back as text too; other exceptions escape and fail
// the test.
std::string Refusal(const std::filesystem::path& file, size_t maxBytes) {
  try {
    ReadBoundedFile(file, maxBytes);
  } catch (const std::runtime_error& refused) {
    return refused.what();
  }
  return "";
}

TEST(ReadBoundedFile, OnlyRegularFilesWithinTheBound) {
  TemporaryDirectory directory;
  const std::filesystem::path atBound = directory.Write("at-bound", std::string(100, 'x'));
  const std::filesystem::path aboveBound = directory.Write("above", std::string(101, 'x'));
  const std::filesystem::path sparse = directory.Write("sparse", "");
  // Growing the file by its size alone leaves a hole, so on most file systems the 2 GiB take no
  // disk space. The ull suffix matters: 2 << 30 is 2147483648, which overflows a 32-bit int.
  std::filesystem::resize_file(sparse, 2ull << 30);
  std::filesystem::create_directories(directory.path() / "folder");
  mkfifo((directory.path() / "fifo").c_str(), 0600);
  // A file under /proc reports a size of 0 whatever it yields, so for pagemap the bound has to
  // hold for the bytes actually read and not just for the reported size.
  struct Case {
    std::filesystem::path file;
    size_t maxBytes;
    std::string refusal;  // "" when read
  } cases[] = {
      {atBound, 100, ""},
      {aboveBound, 100, "larger than 100 bytes"},
      {sparse, 16 << 20, "larger than 16 MiB"},
      {"/proc/self/pagemap", 1 << 20, "larger than 1 MiB"},
      {directory.path() / "folder", 1 << 20, "a directory, not a file"},
      {directory.path() / "fifo", 1 << 20, "not a regular file"},
      {"/dev/zero", 1 << 20, "not a regular file"},
      {directory.path() / "missing", 1 << 20, "No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(c.file, c.maxBytes), c.refusal) << c.file;
  }
  EXPECT_EQ(ReadBoundedFile(atBound, 100), std::string(100, 'x'));
}

TEST(SizeInWords, SaysTheLargestWholeUnit) {
  // A unit is used only when it divides the size exactly: 1536 is one and a half KiB and stays in
  // bytes, and 1048576 + 1024 = 1049600 is no whole MiB but is 1025 KiB.
  struct Case {
    size_t bytes;
    const char* words;
  } cases[] = {
      {100, "100 bytes"}, {1024, "1 KiB"},      {1536, "1536 bytes"},
      {1 << 20, "1 MiB"}, {16 << 20, "16 MiB"}, {(1 << 20) + 1024, "1025 KiB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeInWords(c.bytes), c.words) << c.bytes;
}

}  // namespace
}  // namespace tfquiz
