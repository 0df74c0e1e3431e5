#include "host/text/host_text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace tfquiz {

namespace {

// CP932 rather than SHIFT_JIS: DOS paths need 0x5C as a backslash, not a yen sign.
constexpr const char* kShiftJisCodePage = "CP932";
constexpr const char* kUtf8 = "UTF-8";

// One iconv descriptor per direction and thread: opening one costs more than most
// conversions, and a descriptor must not be shared between threads.
class Converter {
 public:
  Converter(const char* toCode, const char* fromCode) : descriptor_(iconv_open(toCode, fromCode)) {
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + fromCode + " to " +
                               toCode);
    }
  }
  ~Converter() { iconv_close(descriptor_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  enum class OnInvalid { kFail, kSkipByte };

  // Converts input; an unconvertible or incomplete sequence either fails the whole
  // conversion or is replaced by `replacement` and skipped one byte at a time.
  std::optional<std::string> Convert(std::string_view input, OnInvalid onInvalid,
                                     std::string_view replacement) {
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    std::string output;
    char buffer[1024];
    // iconv's interface is not const-correct; it never writes through the input.
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
      char* out = buffer;
      size_t outLeft = sizeof buffer;
      const size_t result = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
      output.append(buffer, static_cast<size_t>(out - buffer));
      if (result != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      if (errno != EILSEQ && errno != EINVAL) {
        throw std::runtime_error("iconv failed unexpectedly");
      }
      if (onInvalid == OnInvalid::kFail) return std::nullopt;
      // iconv stops in front of the bad sequence and never skips it by itself.
      output.append(replacement);
      ++in;
      --inLeft;
    }
    return output;
  }

 private:
  iconv_t descriptor_;
};

// A text of bytes below 0x80 is the same in both (CP932's are ASCII, 0x5C and 0x7E
// included): it is taken as it stands, so that iconv, whose code page module costs a
// tenth of a millisecond to load, is opened only for a text that needs it, and never
// for the environment, the arguments and the paths of an ordinary start.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

Converter& ToShiftJis() {
  thread_local Converter converter(kShiftJisCodePage, kUtf8);
  return converter;
}

Converter& FromShiftJis() {
  thread_local Converter converter(kUtf8, kShiftJisCodePage);
  return converter;
}

}  // namespace

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ToShiftJis().Convert(utf8, Converter::OnInvalid::kFail, "");
}

std::string Utf8ToShiftJisLossy(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  // Skipping byte by byte drops a whole unconvertible character, since its remaining
  // bytes are UTF-8 continuation bytes that cannot start a character either.
  return *ToShiftJis().Convert(utf8, Converter::OnInvalid::kSkipByte, "");
}

std::optional<std::string> ShiftJisToUtf8(std::string_view shiftJis) {
  if (IsAscii(shiftJis)) return std::string(shiftJis);
  return FromShiftJis().Convert(shiftJis, Converter::OnInvalid::kFail, "");
}

std::string ShiftJisToUtf8Lossy(std::string_view shiftJis, std::string_view replacement) {
  if (IsAscii(shiftJis)) return std::string(shiftJis);
  return *FromShiftJis().Convert(shiftJis, Converter::OnInvalid::kSkipByte, replacement);
}

}  // namespace tfquiz
