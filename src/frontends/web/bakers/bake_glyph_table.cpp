// Bakes the machine's character generator from the installed Shinonome fonts into the
// glyph table file that the web page loads.
//   tf_bake_glyph_table OUTPUT [FONT_DIRECTORY]

#include <fstream>
#include <iostream>

#include "host/font/machine_fonts.h"
#include "machine/font/glyph_table_file.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: tf_bake_glyph_table OUTPUT [FONT_DIRECTORY]\n";
    return 2;
  }
  try {
    auto glyphs = tfquiz::LoadMachineFonts(argc == 3 ? argv[2] : "");
    std::string table = tfquiz::EncodeGlyphTable(*glyphs);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& fault) {
    std::cerr << "tf_bake_glyph_table: " << fault.what() << "\n";
    return 1;
  }
  return 0;
}
