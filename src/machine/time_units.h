#pragma once
// Machine time: nanoseconds on the machine clock (virtual in the harness).

#include <cstdint>
#include <limits>

namespace tfquiz {

using TimeNs = int64_t;
inline constexpr TimeNs kNsPerSecond = 1'000'000'000;
inline constexpr TimeNs kNsPerMillisecond = 1'000'000;
inline constexpr TimeNs kNoDeadline = std::numeric_limits<TimeNs>::max();

constexpr TimeNs SecondsToNs(double seconds) {
  return static_cast<TimeNs>(seconds * kNsPerSecond + (seconds >= 0 ? 0.5 : -0.5));
}
constexpr double NsToSeconds(TimeNs ns) { return static_cast<double>(ns) / kNsPerSecond; }

}  // namespace tfquiz
