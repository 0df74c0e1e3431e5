/*
 * Turns the text of a script into a flat list of items, one line at a time. ParseScript cuts a
 * line into words, passes over blank lines and comments, checks the rest for UTF-8 and then
 * chooses by the first word. Key tokens go through KeyBytes, and the text of a type line through
 * AddTypedKeys, which relies on that UTF-8 check. Whatever does not fit ends in Fail, whose
 * exception carries the line number, so a caller gets the whole script or nothing.
 */
#include "frontends/headless/headless_script.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "host/text/host_text.h"
#include "host/text/utf8.h"
#include "machine/key_codes.h"

namespace tfquiz {

namespace {

const std::map<std::string_view, char>& NamedKeys() {
  static const std::map<std::string_view, char> keys = {
      {"Enter", machine_key::kEnter},
      {"Esc", machine_key::kEscape},
      {"Space", ' '},
      {"Backspace", machine_key::kBackspace},
      {"Tab", machine_key::kTab},
      {"Up", machine_key::kUp},
      {"Down", machine_key::kDown},
      {"Left", machine_key::kLeft},
      {"Right", machine_key::kRight},
  };
  return keys;
}

[[noreturn]] void Fail(int line, const std::string& message) {
  throw ScriptError("script line " + std::to_string(line) + ": " + message);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Names are tried first, with their case as written, then a single printable ASCII character, then
// a byte in hex: \x1B gives 1 * 16 + 11 = 27. A blank separates tokens, so it has to be written as
// Space.
std::string KeyBytes(std::string_view token, int line) {
  if (auto named = NamedKeys().find(token); named != NamedKeys().end())
    return std::string(1, named->second);
  if (token.size() == 1 && token[0] > 0x20 && token[0] < 0x7F) return std::string(token);
  if (token.size() == 4 && token[0] == '\\' && token[1] == 'x' && HexDigit(token[2]) >= 0 &&
      HexDigit(token[3]) >= 0) {
    return std::string(1, static_cast<char>(HexDigit(token[2]) * 16 + HexDigit(token[3])));
  }
  Fail(line, "unknown key '" + std::string(token) + "'");
}

// One key per character of UTF-8 text (the line was found well-formed), each as its
// Shift-JIS bytes.
void AddTypedKeys(std::string_view text, int line, std::vector<ScriptItem>& items) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = NextCodePoint(text.substr(at))->second;
    std::string_view character = text.substr(at, length);
    auto bytes = Utf8ToShiftJis(character);
    if (!bytes || bytes->empty())
      Fail(line, "'" + std::string(character) + "' has no Shift-JIS form");
    items.push_back({ScriptItem::Kind::Key, *bytes, 0, "", line});
    at += length;
  }
}

// The words are views into the text, so they last only as long as it does. A run of blanks and
// tabs separates like a single one, and no word is empty.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

}  // namespace

std::vector<ScriptItem> ParseScript(std::string_view text) {
  std::vector<ScriptItem> items;
  int line = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view content = text.substr(at, end - at);
    at = end + 1;
    ++line;
    // Blanks and tabs alone separate words, so the CR of a CR LF line end would otherwise stick to
    // the last word or be typed as text.
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    std::vector<std::string_view> words = Words(content);
    // Tested before the UTF-8 check, so a comment may hold bytes in any encoding.
    if (words.empty() || words[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    // Must come before the type command: AddTypedKeys uses the result of NextCodePoint without
    // testing it. The column in the message counts bytes, from 1.
    if (const std::optional<size_t> bad = FirstInvalidUtf8(content)) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<uint8_t>(content[*bad]);
      Fail(line, std::string("is not UTF-8 (byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] +
                     " at column " + std::to_string(*bad + 1) + ")");
    }
    std::string_view command = words[0];
    if (command == "key" || command == "keys") {
      if (words.size() < 2) Fail(line, std::string(command) + " needs at least one key");
      for (size_t i = 1; i < words.size(); ++i) {
        // "keys a b c" marks b and c as pressed together with a; "key a b c" marks none, so each
        // waits for a key wait of its own.
        items.push_back({ScriptItem::Kind::Key, KeyBytes(words[i], line), 0, "", line,
                         command == "keys" && i > 1});
      }
    } else if (command == "type") {
      // Only blanks and tabs can stand before the command, so the first "type" found is the
      // command itself. Exactly one separator after it is skipped and the rest is typed as it
      // stands: with two blanks before the text, the second one is a key.
      size_t start = content.find("type") + 4;
      if (start >= content.size()) Fail(line, "type needs a text");
      AddTypedKeys(content.substr(start + 1), line, items);
    } else if (command == "wait") {
      // -1 stands for "not a number". The whole word must be used up, so "1.5s" is refused.
      // from_chars also accepts "nan" and "inf": !(seconds >= 0) catches the first, as every
      // comparison with NaN is false, and isfinite the second.
      double seconds = -1;
      if (words.size() == 2) {
        auto [ptr, ec] =
            std::from_chars(words[1].data(), words[1].data() + words[1].size(), seconds);
        if (ec != std::errc() || ptr != words[1].data() + words[1].size()) seconds = -1;
      }
      if (words.size() != 2 || !(seconds >= 0) || !std::isfinite(seconds) || seconds > 1e6) {
        Fail(line, "wait needs a number of seconds");
      }
      items.push_back({ScriptItem::Kind::Wait, "", seconds, "", line});
    } else if (command == "snapshot") {
      if (words.size() != 2) Fail(line, "snapshot needs one file name");
      items.push_back({ScriptItem::Kind::Snapshot, "", 0, std::string(words[1]), line});
    } else {
      static const std::map<std::string_view, ScriptItem::Kind> dumps = {
          {"screen", ScriptItem::Kind::Screen},
          {"colors", ScriptItem::Kind::Colors},
          {"sound", ScriptItem::Kind::Sound},
          {"ports", ScriptItem::Kind::Ports}};
      auto dump = dumps.find(command);
      // A dump takes no arguments, so "screen x" is refused just like an unknown word.
      if (dump == dumps.end() || words.size() != 1)
        Fail(line, "unknown item '" + std::string(content) + "'");
      items.push_back({dump->second, "", 0, "", line});
    }
    if (end == text.size()) break;
  }
  return items;
}

}  // namespace tfquiz
