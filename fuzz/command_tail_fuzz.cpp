// Start-up's reading of the command tail and DAT: any bytes give a path, never a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "program/start_up.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t split = bytes.find('\0');
  std::string dat = split == std::string::npos ? "" : bytes.substr(0, split);
  std::string tail = split == std::string::npos ? bytes : bytes.substr(split + 1);
  std::string prepared = tfquiz::PrepareCommandTail(tail);
  std::string path = tfquiz::QuestionFilePathFrom(tfquiz::DataDirectoryFrom(dat), prepared);
  if (prepared.size() > tail.size()) __builtin_trap();
  (void)path;
  return 0;
}
