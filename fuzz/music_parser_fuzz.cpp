// Arbitrary bytes as music: the parser must either return notes of sane length or
// raise its run-time error, never crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "machine/run_time_error.h"
#include "machine/sound/music_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tfquiz;
  std::string_view music(reinterpret_cast<const char*>(data), size);
  try {
    ParsedMusic parsed = ParseMusic(music, MusicSettings{});
    for (const MusicNote& note : parsed.notes) {
      if (note.lengthNs <= 0 || note.soundingNs < 0 || note.soundingNs > note.lengthNs) {
        std::abort();
      }
    }
    const MusicSettings& after = parsed.settingsAfter;
    if (after.octave < 1 || after.octave > 8 || after.tempo < 32 || after.tempo > 255 ||
        after.defaultLength < 1 || after.defaultLength > 64) {
      std::abort();
    }
  } catch (const RunTimeError& e) {
    if (e.number() != error::kIllegalFunctionCall) std::abort();
  }
  return 0;
}
