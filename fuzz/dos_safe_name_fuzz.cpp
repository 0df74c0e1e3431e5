// Arbitrary bytes as the name of a file the user opens in the page. The name it is
// stored under must be one the DOS layer opens, the file prompt can be given, and that
// is kept as it is when opened again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/cp932_codec.h"
#include "frontends/web/dos_safe_name.h"
#include "machine/dos/dos_path.h"
#include "machine/run_time_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const std::string stored = tfquiz::DosSafeName(name);
  if (stored.empty() || stored.size() > 4 * 60) __builtin_trap();
  const std::optional<std::string> shiftJis = tfquiz::Cp932Utf8ToShiftJis(stored);
  // 0x5C may be a trail byte (ソ); a comma, a quote or a slash never is.
  if (!shiftJis || shiftJis->find_first_of(",\"/") != std::string::npos) __builtin_trap();
  const std::vector<std::string_view> components = tfquiz::SplitDosPath(*shiftJis);
  if (components.size() != 1 || components[0].size() != shiftJis->size()) __builtin_trap();
  try {
    tfquiz::CheckDosName(*shiftJis);
  } catch (const tfquiz::RunTimeError&) {
    __builtin_trap();
  }
  if (tfquiz::DosSafeName(stored) != stored) __builtin_trap();
  return 0;
}
