/*
 * Wraps an iconv descriptor for whole and piecewise conversion, and works out which codeset the
 * environment asks for. Both public conversions go through Run and differ in how it treats bad
 * bytes and a character cut short at the end. The locale functions judge by the name first and
 * load a locale only when the name does not settle the matter.
 */
#include "host/text/charset_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tfquiz {

CharsetConverter::CharsetConverter(const char* toCode, const char* fromCode)
    : descriptor_(iconv_open(toCode, fromCode)) {
  // Throwing here means the destructor does not run, so iconv_close never gets the failed
  // descriptor.
  if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + fromCode + " to " +
                             toCode);
  }
}

CharsetConverter::~CharsetConverter() { iconv_close(descriptor_); }

std::optional<std::string> CharsetConverter::Convert(std::string_view input, OnInvalid onInvalid,
                                                     std::string_view replacement) {
  std::string output;
  if (Run(input, output, onInvalid, replacement, AtCutShort::kInvalid).failed) return std::nullopt;
  return output;
}

// The caller must offer the bytes not taken again, in front of the next piece: if five bytes end
// in the first half of a two-byte character, this returns 4.
size_t CharsetConverter::ConvertStreamed(std::string_view input, std::string& out) {
  return Run(input, out, OnInvalid::kSkipByte, "", AtCutShort::kStop).taken;
}

CharsetConverter::Ran CharsetConverter::Run(std::string_view input, std::string& out,
                                            OnInvalid onInvalid, std::string_view replacement,
                                            AtCutShort atCutShort) {
  iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  char buffer[1024];
  // iconv's interface is not const-correct; it never writes through the input.
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    const size_t result = iconv(descriptor_, &in, &inLeft, &to, &toLeft);
    out.append(buffer, static_cast<size_t>(to - buffer));
    // Success means the input is used up, which ends the loop. E2BIG only means the buffer is
    // full; in and inLeft have moved on, so the next round resumes with an empty buffer.
    if (result != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // This has to come before the general handling, which would skip the start of the unfinished
    // character as invalid.
    if (errno == EINVAL && atCutShort == AtCutShort::kStop) break;
    if (errno != EILSEQ && errno != EINVAL) throw std::runtime_error("iconv failed unexpectedly");
    if (onInvalid == OnInvalid::kFail) return Ran{input.size() - inLeft, true};
    // iconv stops in front of the bad sequence and never skips it by itself.
    out.append(replacement);
    ++in;
    --inLeft;
  }
  return Ran{input.size() - inLeft, false};
}

std::string IconvNameOfCodeset(std::string_view codeset) {
  if (codeset.empty() || codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") return "UTF-8";
  if (codeset == "SHIFT_JIS" || codeset == "SHIFT_JISX0213" || codeset == "WINDOWS-31J" ||
      codeset == "CP932")
    return "CP932";
  return std::string(codeset);
}

std::string EnvironmentCharacterLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "";
}

bool LocaleNameIsUtf8(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return true;
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  // For "ja_JP.UTF-8@x" this cuts out "UTF-8", which normalises to "utf8".
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  // As glibc normalises a codeset: letters and digits alone, in lower case.
  std::string normalised;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      normalised += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return normalised == "utf8";
}

std::string EnvironmentCodeset() {
  // Loading a locale costs more than the rest of a headless start; most environments
  // name theirs as UTF-8 or C, which need no loading.
  if (LocaleNameIsUtf8(EnvironmentCharacterLocale())) return "UTF-8";
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "";
  // Copied into a string before freelocale, as the returned pointer may not outlive the locale.
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

}  // namespace tfquiz
