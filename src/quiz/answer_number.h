#pragma once
// The number reading of an answer field, as the machine's INPUT# reads a number.

#include <cstdint>
#include <string_view>

namespace tfquiz {

// Reads the bytes of one answer field as a number and rounds it to a 16-bit integer
// (half to even). Raises 6 on overflow, 13 on a broken type mark.
int16_t ReadAnswerNumber(std::string_view field);

}  // namespace tfquiz
