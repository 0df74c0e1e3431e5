#include "host/clock/host_clock.h"

#include <ctime>

#include "machine/time_of_day.h"

namespace tfquiz {

TimeNs MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<TimeNs>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

int32_t LocalTimeOfDayCentiseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const int32_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // A leap second (23:59:60) reads as the start of the next day.
  return TimeOfDayAfter(seconds * 100, now.tv_nsec);
}

}  // namespace tfquiz
