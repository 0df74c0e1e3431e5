// The headless script parser: any bytes give items or a ScriptError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontends/headless/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    tfquiz::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const tfquiz::ScriptError&) {
  }
  return 0;
}
