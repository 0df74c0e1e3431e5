// PRINT USING with "#" fields only: the program formats nothing else.

#include <string>

#include "machine/screen/text_screen.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

// Right-aligned in `width` columns; a number that does not fit is marked with "%"
// and printed whole, pushing the rest of the line to the right.
std::string FormatField(int16_t value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::string FormatNumbers(std::string_view format, const int16_t* values, size_t valueCount) {
  std::string out;
  size_t nextValue = 0;
  size_t i = 0;
  while (i < format.size()) {
    auto byte = static_cast<uint8_t>(format[i]);
    if (IsLeadByte(byte) && i + 1 < format.size()) {
      // Copied as a pair, so that a trail byte is never taken for a field.
      out.append(format.substr(i, 2));
      i += 2;
      continue;
    }
    if (byte != '#') {
      out.push_back(format[i]);
      ++i;
      continue;
    }
    size_t width = format.find_first_not_of('#', i);
    if (width == std::string_view::npos) width = format.size();
    width -= i;
    // With no value left for a field, the machine ends the output there.
    if (nextValue >= valueCount) break;
    out += FormatField(values[nextValue++], width);
    i += width;
  }
  return out;
}

}  // namespace tfquiz
