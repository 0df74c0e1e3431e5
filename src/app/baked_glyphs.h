#pragma once
// The glyph table baked from the installed fonts when the program was built, as the
// page's is: empty when the build machine had no fonts.

#include <string_view>

namespace tfquiz {

std::string_view BakedGlyphTable();

}  // namespace tfquiz
