/*
 * Checks the rules for DOS paths: taking off the drive, splitting into parts, refusing bad names,
 * and the errors of a machine without disks. A broken rule throws a RunTimeError, which ErrorOf
 * turns into its number so that it can be compared like a plain value. Several paths hold
 * Shift_JIS characters whose second byte equals a separator or a forbidden character and must not
 * be taken for one.
 */
#include "machine/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/dos/dos_file_system.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

// The error number a rule raises, or 0.
template <typename Rule>
int16_t ErrorOf(Rule rule) {
  // Only RunTimeError is caught, so another exception still fails the test instead of passing as a
  // number.
  try {
    rule();
    return 0;
  } catch (const RunTimeError& failure) {
    return failure.number();
  }
}

struct DriveCase {
  const char* path;
  char drive;  // 0: the rule raises `error`
  const char* rest;
  int16_t error;
};

class SplitDriveTable : public ::testing::TestWithParam<DriveCase> {};

TEST_P(SplitDriveTable, TakesOffTheDrivePart) {
  const DriveCase& c = GetParam();
  if (c.drive == 0) {
    EXPECT_EQ(ErrorOf([&] { SplitDrive(c.path, 'C'); }), c.error) << c.path;
    return;
  }
  const DrivePath split = SplitDrive(c.path, 'C');
  EXPECT_EQ(split.drive, c.drive) << c.path;
  EXPECT_EQ(split.rest, c.rest) << c.path;
}

// The drive passed in, 'C', is used when the second byte is no colon, so ":" alone stays in the
// rest. With a colon there, the first byte must be a letter, and a lower-case one comes back as a
// capital.
INSTANTIATE_TEST_SUITE_P(Paths, SplitDriveTable,
                         ::testing::Values(DriveCase{"", 0, "", error::kBadFileNameOrNumber},
                                           DriveCase{"TF.QST", 'C', "TF.QST", 0},
                                           DriveCase{"a:\\TF.QST", 'A', "\\TF.QST", 0},
                                           DriveCase{"Z:TF.QST", 'Z', "TF.QST", 0},
                                           DriveCase{"b:", 'B', "", 0},
                                           DriveCase{"1:\\TF.QST", 0, "", error::kBadFileName},
                                           DriveCase{"\x82:X", 0, "", error::kBadFileName},
                                           DriveCase{":", 'C', ":", 0},
                                           DriveCase{"A", 'C', "A", 0}));

TEST(SplitDosPath, SplitsAtEitherSeparatorButNeverInsideADoubleByteCharacter) {
  using Parts = std::vector<std::string_view>;
  EXPECT_EQ(SplitDosPath("\\QUIZ\\\\SUB/TF.QST\\"), (Parts{"QUIZ", "SUB", "TF.QST"}));
  // 0x5C is the backslash, but here it ends the character begun by 0x83, so just the middle one
  // separates.
  EXPECT_EQ(SplitDosPath("\x83\x5C\\\x83\x5C.QST"), (Parts{"\x83\x5C", "\x83\x5C.QST"}));
  EXPECT_EQ(SplitDosPath(".\\..\\A"), (Parts{".", "..", "A"}));
  EXPECT_TRUE(SplitDosPath("\\\\").empty());
}

TEST(CheckDosName, RefusesWhatDosRefusesButNotTheSecondByteOfACharacter) {
  for (const char* bad : {"A+B", "A;B", "A,B", "A=B", "A[B", "A]B", "A\"B", "A*B", "A?B", "A<B",
                          "A>B", "A|B", "A:B", "A\tB", "A\x7F"}) {
    EXPECT_EQ(ErrorOf([&] { CheckDosName(bad); }), error::kBadFileName) << bad;
  }
  // The second bytes 0x5C, 0x7C and 0x5B would be a backslash, "|" and "[" on their own.
  for (const char* good : {"TF.QST", "MY FILE.TXT", "\x95\x5C.TXT", "\x83\x7C", "\x83\x5B", "~1"}) {
    EXPECT_EQ(ErrorOf([&] { CheckDosName(good); }), 0) << good;
  }
}

TEST(NoDiskDrives, EveryPathNamesADriveThatIsNotThere) {
  const NoDiskDrives drives;
  EXPECT_EQ(ErrorOf([&] { drives.OpenForReading("TF.QST"); }), error::kDeviceUnavailable);
  EXPECT_EQ(ErrorOf([&] { drives.OpenForReading("A:\\TF.QST"); }), error::kDeviceUnavailable);
  // The path is split before the drive is looked for, so a malformed one reports its own error.
  EXPECT_EQ(ErrorOf([&] { drives.OpenForReading(""); }), error::kBadFileNameOrNumber);
  EXPECT_EQ(ErrorOf([&] { drives.OpenForReading("1:TF.QST"); }), error::kBadFileName);
}

}  // namespace
}  // namespace tfquiz
