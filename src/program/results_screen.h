#pragma once
// The end-of-test screen: counts, percentage right, a graded comment, a closing tune.

#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace tfquiz {

void ShowResults(Machine& machine, const int16_t& right, const int16_t& wrong);
// right / (right + wrong) * 100 in single precision, rounded half to even; raises 11
// when the total is 0.
int16_t PercentageRight(int16_t right, int16_t wrong);
// The comment for a percentage; empty outside 0 to 100.
std::string_view CommentFor(int16_t percentage);

}  // namespace tfquiz
