#pragma once
// What a real terminal under test may read is the test's own: fontconfig knows one
// font file (DejaVu Sans Mono, from fonts-dejavu-core, which tools/setup.sh installs),
// and HOME and the XDG directories are the test's, so that neither the fonts a desktop
// has installed (a CJK family that a terminal prefers for its monospace) nor a user's
// terminal or X resource files change the cells a test measures.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temporary_directory.h"

namespace tfquiz::testing {

inline constexpr char kTerminalFontFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr char kTerminalFontFamily[] = "DejaVu Sans Mono";

enum class GlyphEdges { Smoothed, Sharp };

// Writes the fontconfig configuration and the empty home into directory; the
// environment (NAME=VALUE) that makes a terminal use them. Sharp glyph edges show
// only the text's and the background's colours, none between.
inline std::vector<std::string> OwnTerminalEnvironment(const TemporaryDirectory& directory,
                                                       GlyphEdges edges = GlyphEdges::Smoothed) {
  const std::filesystem::path root = directory.path() / "terminal-environment";
  const std::filesystem::path fonts = root / "fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "config");
  std::filesystem::create_directories(root / "cache");
  std::error_code ignored;
  std::filesystem::create_symlink(kTerminalFontFile, fonts / "DejaVuSansMono.ttf", ignored);
  const std::filesystem::path configuration = root / "fonts.conf";
  std::ofstream(configuration)
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
         "<fontconfig>\n  <dir>"
      << fonts.string() << "</dir>\n  <cachedir>" << (root / "cache").string()
      << "</cachedir>\n"
         // Every family asked for is the one font there is, drawn the same everywhere.
         "  <match target=\"pattern\"><edit name=\"family\" mode=\"assign\" binding=\"strong\">"
         "<string>"
      << kTerminalFontFamily
      << "</string></edit></match>\n"
         "  <match target=\"font\">\n"
      << "    <edit name=\"antialias\" mode=\"assign\"><bool>"
      << (edges == GlyphEdges::Smoothed ? "true" : "false")
      << "</bool></edit>\n"
         "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
         "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
         "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
         "  </match>\n</fontconfig>\n";
  return {"FONTCONFIG_FILE=" + configuration.string(),
          "FONTCONFIG_PATH=" + root.string(),
          "HOME=" + (root / "home").string(),
          "XDG_CONFIG_HOME=" + (root / "config").string(),
          "XDG_CONFIG_DIRS=" + (root / "config").string(),
          "XDG_CACHE_HOME=" + (root / "cache").string(),
          "XDG_DATA_DIRS=" + (root / "home").string(),
          "KITTY_CONFIG_DIRECTORY=" + (root / "config").string(),
          "XENVIRONMENT=" + (root / "home" / "no-resources").string(),
          "XAPPLRESDIR=" + (root / "home").string(),
          "XUSERFILESEARCHPATH=" + (root / "home" / "%N").string()};
}

// A kitty configuration of the test's own: its font and size, no padding, the cells
// placed at the top left of the window (kitty centres them by default, which moves
// the picture by whatever the font's cells leave over).
inline std::filesystem::path WriteKittyConfiguration(const TemporaryDirectory& directory,
                                                     int windowWidth, int windowHeight) {
  const std::filesystem::path file = directory.path() / "terminal-environment" / "kitty.conf";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "font_family " << kTerminalFontFamily << "\n"
                      << "bold_font auto\nitalic_font auto\nbold_italic_font auto\n"
                         "font_size 8\n"
                         "placement_strategy top-left\n"
                         "window_padding_width 0\nwindow_margin_width 0\n"
                         "single_window_margin_width -1\n"
                         "remember_window_size no\n"
                         "initial_window_width "
                      << windowWidth << "\ninitial_window_height " << windowHeight
                      << "\n"
                         "hide_window_decorations yes\n"
                         "update_check_interval 0\n"
                         "linux_display_server x11\n"
                         "enable_audio_bell no\n";
  return file;
}

// An mlterm configuration of the test's own, in the home the environment gives it
// (mlterm reads ~/.mlterm after /etc/mlterm): the font, no scrollbar, no bell.
inline void WriteMltermConfiguration(const TemporaryDirectory& directory, int fontSize) {
  const std::filesystem::path home = directory.path() / "terminal-environment" / "home" / ".mlterm";
  std::filesystem::create_directories(home);
  std::ofstream(home / "main") << "fontsize = " << fontSize
                               << "\n"
                                  "use_scrollbar = false\n"
                                  "use_anti_alias = true\n"
                                  "type_engine = cairo\n"
                                  "bel_mode = none\n"
                                  "use_login_shell = false\n";
  std::ofstream(home / "aafont") << "DEFAULT = " << kTerminalFontFamily << "\n"
                                 << "ISO10646_UCS4_1 = " << kTerminalFontFamily << "\n";
}

}  // namespace tfquiz::testing
