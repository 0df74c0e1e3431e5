#pragma once
// The host's clocks: the monotonic clock that measures waits, and the local time of day
// that the machine's clock starts from.

#include <cstdint>

#include "machine/time_units.h"

namespace tfquiz {

// The monotonic clock, in nanoseconds from an arbitrary start.
TimeNs MonotonicNs();

// The local time of day now, in hundredths of a second since midnight.
int32_t LocalTimeOfDayCentiseconds();

}  // namespace tfquiz
