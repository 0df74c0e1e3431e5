// Host errors as DOS error numbers: one table for the program and the checker.

#include "host/dos/host_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tfquiz {
namespace {

// The kind of lookup decides for ENOENT and ENAMETOOLONG: 53 for a file, 76 for a directory.
// ENOTDIR gives 76 even when a file was asked for, since a part of the path before it was no
// directory. Link loops and input errors share 57.
TEST(DosErrorForHostErrorTest, EachHostErrorHasItsNumber) {
  struct Case {
    int hostError;
    HostLookup lookup;
    int16_t dosError;
  };
  const Case cases[] = {
      {ENOENT, HostLookup::File, 53},       {ENOENT, HostLookup::Directory, 76},
      {ENAMETOOLONG, HostLookup::File, 53}, {ENAMETOOLONG, HostLookup::Directory, 76},
      {ENOTDIR, HostLookup::File, 76},      {ENOTDIR, HostLookup::Directory, 76},
      {EACCES, HostLookup::File, 75},       {EACCES, HostLookup::Directory, 75},
      {EPERM, HostLookup::File, 75},        {EISDIR, HostLookup::File, 75},
      {ELOOP, HostLookup::File, 57},        {EIO, HostLookup::Directory, 57},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorForHostError(c.hostError, c.lookup), c.dosError)
        << "errno " << c.hostError
        << (c.lookup == HostLookup::File ? " on a file" : " on a directory");
  }
}

}  // namespace
}  // namespace tfquiz
