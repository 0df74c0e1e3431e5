// What a run loads at start: no font when the glyphs baked into it will do, SDL and
// X11 only with the window or the sound, from the
// window module beside the program; without the module a window asked for is a host
// fault in one line. The code page module only for a text that needs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

namespace fs = std::filesystem;

TEST(StartUpEndToEnd, AHeadlessRunLoadsNeitherSdlNorX11) {
  TemporaryDirectory directory;
  directory.Write("script", "screen\n");
  // The dynamic linker names every library it loads.
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path(), {"LD_DEBUG=files"});
  EXPECT_EQ(run.status, 3);
  ASSERT_NE(run.err.find("libc.so"), std::string::npos) << run.err;
  for (const char* library : {"tfquiz-sdl", "libSDL2", "libX11"}) {
    EXPECT_EQ(run.err.find(library), std::string::npos) << library << " was loaded";
  }
}

TEST(StartUpEndToEnd, TheCodePageModuleIsLoadedForATextThatNeedsItOnly) {
  // glibc's iconv loads its CP932 module at the first conversion: not for the
  // environment, the arguments and the paths of a start, all ASCII here, but for the
  // menu's kanji in a dump.
  struct Case {
    const char* script;
    bool loaded;
  };
  for (const Case& c : {Case{"", false}, Case{"screen\n", true}}) {
    SCOPED_TRACE(c.script);
    TemporaryDirectory directory;
    directory.Write("script", c.script);
    ProgramRun run = RunTfquiz({"--script=script", "/D", "TF.QST"}, directory.path(),
                               {"LD_DEBUG=files", "TFQUIZ_TEST_VARIABLE=ascii"});
    EXPECT_EQ(run.status, 3);
    ASSERT_NE(run.err.find("libc.so"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("CP932") != std::string::npos, c.loaded) << run.err;
  }
}

// The table baked into the program and the fonts it was baked from, read at run time,
// draw the same picture.
TEST(StartUpEndToEnd, TheBakedGlyphsAreTheInstalledFonts) {
  const fs::path installed = "/usr/share/fonts/X11/misc";
  if (!fs::exists(installed / "fonts.dir")) GTEST_SKIP() << "no fonts in " << installed;
  TemporaryDirectory directory;
  directory.Write("script",
                  "snapshot title.png\nkey 3\ntype ＡＢＣ漢字かなｶﾅ\nsnapshot name.png\n");
  struct Run {
    const char* name;
    std::vector<std::string> environment;
  };
  const Run runs[] = {{"baked", {"TFQUIZ_FONT_DIR="}},
                      {"read", {"TFQUIZ_FONT_DIR=" + installed.string()}}};
  for (const Run& run : runs) {
    fs::create_directory(directory.path() / run.name);
    ProgramRun result =
        RunTfquiz({"--script=../script", "--mute"}, directory.path() / run.name, run.environment);
    EXPECT_EQ(result.status, 3) << run.name << ": " << result.err;
  }
  for (const char* snapshot : {"title.png", "name.png"}) {
    const std::string baked = ReadFile(directory.path() / "baked" / snapshot);
    EXPECT_FALSE(baked.empty()) << snapshot;
    EXPECT_TRUE(baked == ReadFile(directory.path() / "read" / snapshot)) << snapshot;
  }
}

TEST(StartUpEndToEnd, AWindowWithoutItsModuleIsOneLine) {
  TemporaryDirectory directory;
  // A copy of the program with nothing beside it.
  fs::create_directory(directory.path() / "bin");
  fs::copy_file(TF_BINARY, directory.path() / "bin" / "tfquiz");
  const std::string command = "cd '" + directory.path().string() +
                              "' && env -u DAT bin/tfquiz --frontend=sdl </dev/null >out 2>err;"
                              " echo $? >status";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(directory.path() / "status"), "1\n");
  EXPECT_EQ(ReadFile(directory.path() / "err"),
            "tfquiz: the window module tfquiz-sdl.so is missing\n");
}

}  // namespace
}  // namespace tfquiz::testing
