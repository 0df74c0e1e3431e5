// Every input a fuzzer ever found fault with, kept in fuzz/regressions/<target>/, and
// every seed of fuzz/corpus/<target>/, replayed through the fuzz target's own entry
// point: the very checks that the fuzzer made must hold for them now. Each input runs
// in a child process, so that a crash names its file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"

// The headers of the fuzz targets, included here first so that their inclusion inside
// the namespaces below is a no-op.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/question_check_json.h"
#include "app/question_checker.h"
#include "frontends/headless/headless_script.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/terminal_answers.h"
#include "frontends/terminal/terminal_charset.h"
#include "frontends/web/browser_keys.h"
#include "frontends/web/cp932_codec.h"
#include "frontends/web/dos_safe_name.h"
#include "host/dos/host_file_system.h"
#include "host/font/bitmap_strike_font.h"
#include "host/font/font_directory.h"
#include "host/text/utf8.h"
#include "machine/dos/dos_file_system.h"
#include "machine/dos/dos_path.h"
#include "machine/key_codes.h"
#include "machine/run_time_error.h"
#include "machine/sound/music_parser.h"
#include "machine/text/shift_jis.h"
#include "program/questions/answer_number.h"
#include "program/questions/question_loader.h"
#include "program/start_up.h"

// Each target's source, its entry point renamed and its helpers in a namespace of
// their own, so that all of them fit into one program.
// clang-format off
#define LLVMFuzzerTestOneInput ReplayAnswerNumber
namespace replay_answer_number {
#include "../../fuzz/answer_number_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayCommandTail
namespace replay_command_tail {
#include "../../fuzz/command_tail_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayDosPath
namespace replay_dos_path {
#include "../../fuzz/dos_path_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayDosSafeName
namespace replay_dos_safe_name {
#include "../../fuzz/dos_safe_name_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayFont
namespace replay_font {
#include "../../fuzz/font_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayHeadlessScript
namespace replay_headless_script {
#include "../../fuzz/headless_script_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayMusicParser
namespace replay_music_parser {
#include "../../fuzz/music_parser_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayQuestionLoader
namespace replay_question_loader {
#include "../../fuzz/question_loader_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayTerminalCharset
namespace replay_terminal_charset {
#include "../../fuzz/terminal_charset_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayTerminalKeys
namespace replay_terminal_keys {
#include "../../fuzz/terminal_keys_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayPageInput
namespace replay_page_input {
#include "../../fuzz/page_input_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput ReplayTerminalAnswers
namespace replay_terminal_answers {
#include "../../fuzz/terminal_answers_fuzz.cpp"
}
#undef LLVMFuzzerTestOneInput
// clang-format on

namespace tfquiz::testing {
namespace {

namespace fs = std::filesystem;

using Replay = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;  // the fuzz program, as fuzz/run names its directories
  Replay replay;
};

const FuzzTarget kTargets[] = {
    {"answer_number_fuzz", replay_answer_number::ReplayAnswerNumber},
    {"command_tail_fuzz", replay_command_tail::ReplayCommandTail},
    {"dos_path_fuzz", replay_dos_path::ReplayDosPath},
    {"dos_safe_name_fuzz", replay_dos_safe_name::ReplayDosSafeName},
    {"font_fuzz", replay_font::ReplayFont},
    {"headless_script_fuzz", replay_headless_script::ReplayHeadlessScript},
    {"music_parser_fuzz", replay_music_parser::ReplayMusicParser},
    {"question_loader_fuzz", replay_question_loader::ReplayQuestionLoader},
    {"terminal_charset_fuzz", replay_terminal_charset::ReplayTerminalCharset},
    {"terminal_keys_fuzz", replay_terminal_keys::ReplayTerminalKeys},
    {"terminal_answers_fuzz", replay_terminal_answers::ReplayTerminalAnswers},
    {"page_input_fuzz", replay_page_input::ReplayPageInput},
};

// Beyond this an input hangs: the fuzzer's own limit is far longer, but no input of
// at most 64 KiB should need more than a moment.
constexpr unsigned kLongestReplaySeconds = 30;

const fs::path kFuzzDirectory = fs::path(TF_SOURCE_DIR) / "fuzz";

const FuzzTarget* FindTarget(const std::string& name) {
  for (const FuzzTarget& target : kTargets) {
    if (name == target.name) return &target;
  }
  return nullptr;
}

std::vector<fs::path> FilesUnder(const fs::path& directory) {
  std::vector<fs::path> files;
  if (!fs::is_directory(directory)) return files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the input through the target in a child; empty when it passed, else how it
// failed.
std::string ReplayInChild(const FuzzTarget& target, const fs::path& input) {
  const std::string bytes = ReadFile(input);
  const pid_t child = fork();
  if (child == 0) {
    alarm(kLongestReplaySeconds);
    target.replay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::exit(0);  // static state of the target (a temporary drive) is cleaned up
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    return "ran longer than " + std::to_string(kLongestReplaySeconds) + " s";
  }
  if (WIFSIGNALED(status)) return std::string("died of ") + strsignal(WTERMSIG(status));
  return "exited with " + std::to_string(WEXITSTATUS(status));
}

TEST(FuzzRegressions, EveryFuzzTargetCanBeReplayed) {
  for (const auto& entry : fs::directory_iterator(kFuzzDirectory)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = "_fuzz.cpp";
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string name = file.substr(0, file.size() - 4);
    EXPECT_NE(FindTarget(name), nullptr)
        << "fuzz/" << file << " has no replay here: include it and add it to kTargets";
  }
}

TEST(FuzzRegressions, EveryRegressionDirectoryNamesATarget) {
  for (const char* kind : {"regressions", "corpus"}) {
    if (!fs::is_directory(kFuzzDirectory / kind)) continue;
    for (const auto& entry : fs::directory_iterator(kFuzzDirectory / kind)) {
      if (!entry.is_directory()) continue;
      EXPECT_NE(FindTarget(entry.path().filename().string()), nullptr)
          << "no fuzz target for " << entry.path();
    }
  }
}

TEST(FuzzRegressions, KeptInputsPassTheTargetsChecks) {
  int replayed = 0;
  for (const FuzzTarget& target : kTargets) {
    for (const char* kind : {"regressions", "corpus"}) {
      for (const fs::path& input : FilesUnder(kFuzzDirectory / kind / target.name)) {
        EXPECT_EQ(ReplayInChild(target, input), "") << input;
        ++replayed;
      }
    }
  }
  RecordProperty("replayed", replayed);
}

// A check that fails in a target (a trap, an abort) or an input that hangs is seen.
TEST(FuzzRegressions, FailingReplaysAreSeen) {
  TemporaryDirectory directory;
  const fs::path input = directory.Write("input", "x");
  const FuzzTarget trapping{"trap", [](const uint8_t*, size_t) -> int { __builtin_trap(); }};
  const FuzzTarget aborting{"abort", [](const uint8_t*, size_t) -> int { std::abort(); }};
  EXPECT_NE(ReplayInChild(trapping, input).find("died of"), std::string::npos);
  EXPECT_NE(ReplayInChild(aborting, input).find("died of"), std::string::npos);
}

// Plain inputs go through every target as they would in the fuzzer.
TEST(FuzzRegressions, ReplaysRunTheTargets) {
  const std::string inputs[] = {"", "1", "T,1\r\n", "key 1\nscreen\n", "/D TF.QST", "CDE"};
  for (const FuzzTarget& target : kTargets) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(target.name) + " on '" + input + "'");
      TemporaryDirectory directory;
      const fs::path file = directory.Write("input", input);
      EXPECT_EQ(ReplayInChild(target, file), "");
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
