#pragma once
// Runs the real tfquiz program for end-to-end tests and collects what it printed.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_directory.h"
#include "support/unprivileged_user.h"

namespace tfquiz::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Applies NAME=VALUE settings to this process's environment; NAME= alone removes it.
inline void ApplyEnvironment(const std::vector<std::string>& settings) {
  for (const std::string& setting : settings) {
    size_t equals = setting.find('=');
    std::string name = setting.substr(0, equals);
    std::string value = setting.substr(equals + 1);
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
}

// Who runs the program: the test's own user, or an unprivileged one (nobody when the
// test runs as root), for whom permissions count.
enum class RunAs { TestUser, UnprivilegedUser };

// Runs tfquiz with arguments in directory, with the environment changes given as
// NAME=VALUE (NAME= alone removes the variable).
inline ProgramRun RunTfquiz(const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory,
                            const std::vector<std::string>& environment = {},
                            RunAs user = RunAs::TestUser) {
  std::filesystem::path outPath = directory / ".stdout";
  std::filesystem::path errPath = directory / ".stderr";
  pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DAT");
    ApplyEnvironment(environment);
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr))
      _exit(126);
    if (!freopen("/dev/null", "r", stdin)) _exit(126);
    if (user == RunAs::UnprivilegedUser && !BecomeUnprivilegedUser()) {
      std::fputs("the test cannot become an unprivileged user\n", stderr);
      _exit(126);
    }
    std::vector<char*> argv;
    std::string binary = TF_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ProgramRun run;
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

// The blocks of a headless run's output, by dump: "--- screen 1.234" and its lines.
struct Dump {
  std::string name;
  double time = 0;
  std::vector<std::string> lines;
};

inline std::vector<Dump> SplitDumps(const std::string& out) {
  std::vector<Dump> dumps;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("--- ", 0) == 0) {
      Dump dump;
      std::istringstream header(line.substr(4));
      header >> dump.name >> dump.time;
      dumps.push_back(dump);
    } else if (!dumps.empty()) {
      dumps.back().lines.push_back(line);
    }
  }
  return dumps;
}

}  // namespace tfquiz::testing
