#pragma once
// The time of day in hundredths of a second, as DOS gives it: 0 at midnight, and
// back to 0 when the next day begins.

#include <cstdint>

#include "machine/time_units.h"

namespace tfquiz {

inline constexpr int32_t kCentisecondsPerDay = 8'640'000;

// The time of day elapsedNs after startCs.
constexpr int32_t TimeOfDayAfter(int32_t startCs, TimeNs elapsedNs) {
  return static_cast<int32_t>((startCs + elapsedNs / (kNsPerSecond / 100)) % kCentisecondsPerDay);
}

}  // namespace tfquiz
