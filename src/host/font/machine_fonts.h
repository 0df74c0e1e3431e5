#pragma once
// The machine's character generator, built from Debian's Shinonome 16-dot bitmap fonts
// (package xfonts-shinonome): the 16 x 16 JIS X 0208 font and its 8 x 16 JIS X 0201
// companion, rendered into tables once: when the program is built (the table it is
// given) or, for fonts named at run time, at start-up.

#include <memory>
#include <string>
#include <string_view>

#include "machine/font/glyph_source.h"

namespace tfquiz {

inline constexpr const char* kFontDirectoryVariable = "TFQUIZ_FONT_DIR";
inline constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/X11/misc";

// An empty fontDirectory means TFQUIZ_FONT_DIR when it is set, else the X11 misc font
// directory. The fonts are found through the directory's fonts.dir by their XLFD names.
// A missing directory, fonts.dir or font, or a font FreeType cannot read, throws
// std::runtime_error with one line that says what to install or where to point.
// The returned source never touches FreeType again.
std::unique_ptr<GlyphSource> LoadMachineFonts(const std::string& fontDirectory);

// As LoadMachineFonts, but when neither fontDirectory nor TFQUIZ_FONT_DIR names a
// directory and bakedTable holds a glyph table (baked from the default directory's
// fonts when the program was built), that table: no font is read at start.
std::unique_ptr<GlyphSource> LoadMachineFonts(const std::string& fontDirectory,
                                              std::string_view bakedTable);

}  // namespace tfquiz
