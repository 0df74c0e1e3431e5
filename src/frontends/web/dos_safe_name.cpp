#include "frontends/web/dos_safe_name.h"

#include <optional>
#include <vector>

#include "frontends/web/cp932_codec.h"
#include "host/text/utf8.h"
#include "machine/dos/dos_path.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

// The file row shows a name from column 13 to column 79 (67 bytes).
constexpr size_t kLongestNameBytes = 60;
constexpr size_t kShortStemCharacters = 8;
constexpr size_t kShortExtensionCharacters = 3;

bool DosAccepts(std::string_view shiftJis) {
  try {
    CheckDosName(shiftJis);
  } catch (const RunTimeError&) {
    return false;
  }
  return true;
}

// One UTF-8 character's Shift-JIS bytes when it may stand in a short name.
std::optional<std::string> AcceptedCharacter(std::string_view utf8Character) {
  std::optional<std::string> bytes = Cp932Utf8ToShiftJis(utf8Character);
  if (!bytes || bytes->empty()) return std::nullopt;
  if (bytes->size() == 1) {
    char byte = (*bytes)[0];
    if (byte == ' ' || byte == '.' || IsDosSeparator(byte) || !DosAccepts(*bytes))
      return std::nullopt;
  }
  return bytes;
}

// Up to limit characters of utf8, each refused one as "_".
std::string ShortPart(std::string_view utf8, size_t limit) {
  std::string shiftJis;
  size_t characters = 0;
  for (size_t at = 0; at < utf8.size() && characters < limit; ++characters) {
    // A byte that starts no character stands alone, and is refused.
    const auto character = NextCodePoint(utf8.substr(at));
    const size_t length = character ? character->second : 1;
    shiftJis += AcceptedCharacter(utf8.substr(at, length)).value_or("_");
    at += length;
  }
  return shiftJis;
}

bool AcceptedWhole(std::string_view utf8Name) {
  std::optional<std::string> shiftJis = Cp932Utf8ToShiftJis(utf8Name);
  if (!shiftJis || shiftJis->empty() || shiftJis->size() > kLongestNameBytes) return false;
  if (shiftJis->front() == ' ' || shiftJis->back() == ' ') return false;
  if (*shiftJis == "." || *shiftJis == "..") return false;
  if (!DosAccepts(*shiftJis)) return false;
  // CheckDosName passes a separator's byte; the prompt ends its field at a quote too.
  std::vector<std::string_view> components = SplitDosPath(*shiftJis);
  if (components.size() != 1 || components[0].size() != shiftJis->size()) return false;
  return shiftJis->find('"') == std::string::npos;
}

}  // namespace

std::string DosSafeName(std::string_view utf8Name) {
  if (AcceptedWhole(utf8Name)) return std::string(utf8Name);
  size_t dot = utf8Name.rfind('.');
  std::string_view stem = utf8Name.substr(0, dot);
  std::string shortName = ShortPart(stem, kShortStemCharacters);
  if (shortName.find_first_not_of('_') == std::string::npos) shortName.clear();
  if (dot != std::string_view::npos && dot + 1 < utf8Name.size()) {
    std::string extension = ShortPart(utf8Name.substr(dot + 1), kShortExtensionCharacters);
    if (shortName.empty()) shortName = "FILE";
    shortName += "." + extension;
  }
  if (shortName.empty()) shortName = "FILE";
  return Cp932ShiftJisToUtf8(shortName).value_or("");
}

}  // namespace tfquiz
