#pragma once
// Text between character sets through glibc iconv, for the host's edge: the machine's
// Shift-JIS, the host's UTF-8, and the character set of a locale that is not UTF-8
// (EUC-JP, say), in which its arguments, file names and terminal are written.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tfquiz {

// One iconv descriptor: opening one costs more than most conversions, and a
// descriptor must not be shared between threads (keep one per thread).
class CharsetConverter {
 public:
  // Throws std::runtime_error when iconv has no such conversion.
  CharsetConverter(const char* toCode, const char* fromCode);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  enum class OnInvalid { kFail, kSkipByte };

  // Converts input; an unconvertible or incomplete sequence either fails the whole
  // conversion or is replaced by `replacement` and skipped one byte at a time.
  std::optional<std::string> Convert(std::string_view input, OnInvalid onInvalid,
                                     std::string_view replacement);

  // Converts input as it comes in pieces: appends what converts to out, drops each
  // byte that starts no convertible sequence, and stops in front of a sequence cut
  // short at the end; returns how many bytes of input were taken.
  size_t ConvertStreamed(std::string_view input, std::string& out);

 private:
  // A character cut short at the end of the input: invalid like any other, or where a
  // stream stops until the rest comes.
  enum class AtCutShort { kInvalid, kStop };
  struct Ran {
    size_t taken = 0;  // bytes of input converted or skipped
    bool failed = false;
  };
  // The one conversion loop: appends to out what converts.
  Ran Run(std::string_view input, std::string& out, OnInvalid onInvalid,
          std::string_view replacement, AtCutShort atCutShort);

  iconv_t descriptor_;
};

// The name iconv converts the text of a locale's codeset (nl_langinfo(CODESET)) by:
// "UTF-8" for UTF-8 and for the C locale's ASCII (and for none); "CP932" for the
// Shift_JIS family, whose terminals and file names take 0x5C as a backslash and 0x7E
// as a tilde, as code page 932 does (glibc's SHIFT_JIS makes them a yen sign and an
// overline); else the codeset itself.
std::string IconvNameOfCodeset(std::string_view codeset);

// The codeset of the locale the environment sets for characters (LC_ALL, LC_CTYPE,
// LANG), asked of a locale of its own so that the program's stays as it is; empty when
// that locale is not installed.
std::string EnvironmentCodeset();

// The locale's name as the environment gives it for characters: LC_ALL, else LC_CTYPE,
// else LANG, the first that is set and not empty; empty when none is.
std::string EnvironmentCharacterLocale();
// Whether a locale so named is sure to take characters as UTF-8 (or as the C locale's
// ASCII, which the program takes as UTF-8) without loading it: C and POSIX, and any
// name whose codeset says UTF-8 (ja_JP.UTF-8, C.utf8), which glibc loads as UTF-8 or,
// when not installed, not at all (leaving C).
bool LocaleNameIsUtf8(std::string_view name);

}  // namespace tfquiz
