/*
 * Turns one page input into the machine's key presses: text is split up by TypedKeys, while a key
 * name is looked up in a small table and gives a single one-byte press.
 */
#include "frontends/web/browser_keys.h"

#include <array>
#include <utility>

#include "host/text/typed_keys.h"
#include "machine/key_codes.h"

namespace tfquiz {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 9> kNamedKeys{{
    {"Enter", machine_key::kEnter},
    {"Escape", machine_key::kEscape},
    {"Backspace", machine_key::kBackspace},
    {"Tab", machine_key::kTab},
    {"Delete", machine_key::kDelete},
    {"ArrowUp", machine_key::kUp},
    {"ArrowDown", machine_key::kDown},
    {"ArrowRight", machine_key::kRight},
    {"ArrowLeft", machine_key::kLeft},
}};

}  // namespace

std::optional<std::string> NamedKeyBytes(std::string_view keyName) {
  for (const auto& [name, key] : kNamedKeys) {
    if (name == keyName) return std::string(1, key);
  }
  return std::nullopt;
}

std::vector<std::string> PageInputKeys(PageInputKind kind, std::string_view value) {
  if (kind == PageInputKind::Text) return TypedKeys(value);
  std::optional<std::string> bytes = NamedKeyBytes(value);
  // A name outside the table, such as "Shift", gives an empty list, so WebHost::TakeInput presses
  // nothing for it.
  if (!bytes) return {};
  return {*bytes};
}

}  // namespace tfquiz
