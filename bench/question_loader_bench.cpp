// The largest question file the bank takes (1000 texts of 32,000 bytes, about 32 MB)
// loaded through the DOS file service, against the least any reader must do: read the
// file in one go and find its line ends with memchr. Goals: the load takes at most 1.2
// times the scan it is paired with, and its peak memory stays within 1.5 times the
// file size. BM_LoadPairedWithScan times a load and a scan in every round, for their
// ratio. A load again must keep each text of the last one until it has read that
// entry anew (a failed load leaves them in the entries it did not reach): its peak,
// reported apart, is held within the same 1.5 times.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/dos/host_file_system.h"
#include "program/questions/question_loader.h"

extern char** environ;

namespace {

constexpr int kQuestionCount = 1000;
constexpr size_t kTextBytes = 32000;
constexpr const char* kPeakMemoryOption = "--peak-memory-of-one-load";
constexpr const char* kReloadPeakMemoryOption = "--peak-memory-of-a-second-load";

// Hiragana and ASCII, as a real statement mixes them; no separator anywhere.
std::string StatementText() {
  const std::string pattern =
      "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8 ABC def 0123 \x93\xFA\x96\x7B\x8C\xEA ";
  std::string text;
  while (text.size() + pattern.size() <= kTextBytes) text += pattern;
  text.resize(kTextBytes, 'x');
  return text;
}

class LargestFile {
 public:
  LargestFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tfquiz-bench-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    std::ofstream file(directory_ / "TF.QST", std::ios::binary);
    const std::string text = StatementText();
    for (int number = 1; number <= kQuestionCount; ++number) {
      file << text << ',' << (number % 2 + 1) << "\r\n";
    }
    file.close();
    sizeBytes_ = std::filesystem::file_size(directory_ / "TF.QST");
  }
  ~LargestFile() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  std::string directory() const { return directory_.string(); }
  std::string path() const { return (directory_ / "TF.QST").string(); }
  size_t sizeBytes() const { return sizeBytes_; }

 private:
  std::filesystem::path directory_;
  size_t sizeBytes_ = 0;
};

const LargestFile& File() {
  static const LargestFile file;
  return file;
}

// The baseline: the whole file in one read, then every LF found.
size_t ScanLineEnds(const std::string& path, std::vector<char>& buffer) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  size_t got = 0;
  for (;;) {
    const ssize_t n = read(descriptor, buffer.data() + got, buffer.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(descriptor);
  size_t lineEnds = 0;
  const char* position = buffer.data();
  const char* end = buffer.data() + got;
  while (const void* found = std::memchr(position, '\n', static_cast<size_t>(end - position))) {
    ++lineEnds;
    position = static_cast<const char*>(found) + 1;
  }
  return lineEnds;
}

double SecondsOfScan() {
  std::vector<char> buffer(File().sizeBytes() + 1);
  double best = 1e9;
  for (int run = 0; run < 10; ++run) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ScanLineEnds(File().path(), buffer));
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

// Run in a fresh process, so that no memory freed by earlier loads is reused: the
// growth of the peak resident set over one load.
int ReportPeakMemoryOfLoads(const char* directory, int loads) {
  const long before = StatusKilobytes("VmRSS:");
  tfquiz::HostFileSystem files;
  files.Mount('A', directory);
  auto bank = std::make_unique<tfquiz::QuestionBank>();
  for (int load = 0; load < loads; ++load) {
    tfquiz::LoadQuestions(files, "A:\\TF.QST", *bank, bank->count);
  }
  const long peak = StatusKilobytes("VmHWM:");
  std::printf("%ld\n", peak - before);
  return bank->count == kQuestionCount ? 0 : 1;
}

double PeakMemoryOverFileSize(const char* option) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const std::string directory = File().directory();
  char* arguments[] = {const_cast<char*>("question_loader_bench"), const_cast<char*>(option),
                       const_cast<char*>(directory.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return -1;
  }
  char text[64] = {};
  const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::strtod(text, nullptr) * 1024.0 / static_cast<double>(File().sizeBytes());
}

void BM_ScanLineEnds(benchmark::State& state) {
  std::vector<char> buffer(File().sizeBytes() + 1);
  for (auto _ : state) benchmark::DoNotOptimize(ScanLineEnds(File().path(), buffer));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().sizeBytes()));
}
BENCHMARK(BM_ScanLineEnds)->Unit(benchmark::kMillisecond);

void BM_LoadLargestFile(benchmark::State& state) {
  tfquiz::HostFileSystem files;
  files.Mount('A', File().directory());
  auto bank = std::make_unique<tfquiz::QuestionBank>();
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tfquiz::LoadQuestions(files, "A:\\TF.QST", *bank, bank->count);
    loadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (bank->count != kQuestionCount) state.SkipWithError("the file did not load");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().sizeBytes()));
  state.counters["load_over_scan"] =
      loadSeconds / static_cast<double>(state.iterations()) / SecondsOfScan();
  state.counters["peak_rss_over_file"] = PeakMemoryOverFileSize(kPeakMemoryOption);
  state.counters["second_load_peak_rss_over_file"] =
      PeakMemoryOverFileSize(kReloadPeakMemoryOption);
}
BENCHMARK(BM_LoadLargestFile)->Unit(benchmark::kMillisecond);

// A load and a scan of the file in every round, one after the other, so that both meet
// the same state of the machine (its caches, its other work): the ratio of their sums
// holds still from run to run where two benchmarks run apart did not.
void BM_LoadPairedWithScan(benchmark::State& state) {
  tfquiz::HostFileSystem files;
  files.Mount('A', File().directory());
  auto bank = std::make_unique<tfquiz::QuestionBank>();
  std::vector<char> buffer(File().sizeBytes() + 1);
  double loadSeconds = 0;
  double scanSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tfquiz::LoadQuestions(files, "A:\\TF.QST", *bank, bank->count);
    const auto loaded = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ScanLineEnds(File().path(), buffer));
    const auto scanned = std::chrono::steady_clock::now();
    loadSeconds += std::chrono::duration<double>(loaded - start).count();
    scanSeconds += std::chrono::duration<double>(scanned - loaded).count();
    state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
  }
  if (bank->count != kQuestionCount) state.SkipWithError("the file did not load");
  state.counters["scan_ms"] = scanSeconds * 1e3 / static_cast<double>(state.iterations());
  state.counters["load_over_paired_scan"] = loadSeconds / scanSeconds;
}
BENCHMARK(BM_LoadPairedWithScan)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same through a fresh bank each time, as the first load of a run meets it.
void BM_LoadLargestFileIntoEmptyBank(benchmark::State& state) {
  tfquiz::HostFileSystem files;
  files.Mount('A', File().directory());
  for (auto _ : state) {
    auto bank = std::make_unique<tfquiz::QuestionBank>();
    tfquiz::LoadQuestions(files, "A:\\TF.QST", *bank, bank->count);
    benchmark::DoNotOptimize(bank->count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().sizeBytes()));
}
BENCHMARK(BM_LoadLargestFileIntoEmptyBank)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kPeakMemoryOption) == 0) {
    return ReportPeakMemoryOfLoads(argv[2], 1);
  }
  if (argc == 3 && std::strcmp(argv[1], kReloadPeakMemoryOption) == 0) {
    return ReportPeakMemoryOfLoads(argv[2], 2);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
