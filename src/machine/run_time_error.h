#pragma once
// A run-time error of the program: it carries the machine's error number and
// travels to the one error trap of the main loop.

#include <cstdint>
#include <exception>
#include <string>

namespace tfquiz {

namespace error {
inline constexpr int16_t kIllegalFunctionCall = 5;
inline constexpr int16_t kOverflow = 6;
inline constexpr int16_t kOutOfMemory = 7;
inline constexpr int16_t kDivisionByZero = 11;
inline constexpr int16_t kTypeMismatch = 13;
inline constexpr int16_t kOutOfStringSpace = 14;
inline constexpr int16_t kBadFileNameOrNumber = 52;
inline constexpr int16_t kFileNotFound = 53;
inline constexpr int16_t kBadFileMode = 54;
inline constexpr int16_t kDeviceIoError = 57;
inline constexpr int16_t kInputPastEnd = 62;
inline constexpr int16_t kBadFileName = 64;
inline constexpr int16_t kDeviceUnavailable = 68;
inline constexpr int16_t kPermissionDenied = 70;
inline constexpr int16_t kDiskNotReady = 71;
inline constexpr int16_t kDiskMediaError = 72;
inline constexpr int16_t kPathFileAccessError = 75;
inline constexpr int16_t kPathNotFound = 76;
}  // namespace error

class RunTimeError : public std::exception {
 public:
  explicit RunTimeError(int16_t number)
      : number_(number), what_("run-time error " + std::to_string(number)) {}
  int16_t number() const { return number_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int16_t number_;
  std::string what_;
};

[[noreturn]] inline void RaiseError(int16_t number) { throw RunTimeError(number); }

// Thrown to end the program with an exit status; caught only where the program is run
// on the machine, which returns the status to its front end.
struct ProgramExit {
  int status;
};

}  // namespace tfquiz
