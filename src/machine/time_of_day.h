#pragma once
// The time of day in hundredths of a second, as DOS gives it: 0 at midnight, and
// back to 0 when the next day begins.

#include <cstdint>
#include <ctime>

#include "machine/time_units.h"

namespace tfquiz {

inline constexpr int32_t kCentisecondsPerDay = 8'640'000;

// The time of day elapsedNs after startCs.
constexpr int32_t TimeOfDayAfter(int32_t startCs, TimeNs elapsedNs) {
  return static_cast<int32_t>((startCs + elapsedNs / (kNsPerSecond / 100)) % kCentisecondsPerDay);
}

// The host's local time of day now.
inline int32_t LocalTimeOfDayCentiseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int32_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // A leap second (23:59:60) reads as the start of the next day.
  return TimeOfDayAfter(seconds * 100, now.tv_nsec);
}

}  // namespace tfquiz
