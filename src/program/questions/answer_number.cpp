#include "program/questions/answer_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

// Written exponents beyond this decide nothing more: the shift of the point by the
// field's own digits is below 2^63 (a file is shorter than that), so past 2^64 the
// value has overflowed or rounded to 0 whatever the digits were.
constexpr __int128 kExponentCeiling = static_cast<__int128>(1) << 64;

constexpr bool IsDigit(char character) { return character >= '0' && character <= '9'; }

constexpr bool IsTypeMark(char character) {
  return character == '%' || character == '&' || character == '!' || character == '#';
}

int HexDigitValue(char character) {
  if (IsDigit(character)) return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// Inside a number a byte stands for its ASCII character, lower case as upper case;
// bytes with no meaning there become 0, which ends every number.
char FoldSingleByte(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  if (byte < 0x80) return static_cast<char>(byte);
  return 0;
}

// The full-width forms that the machine's number reading takes as their ASCII twins.
char FoldDoubleByte(uint8_t lead, uint8_t trail) {
  const unsigned code = (static_cast<unsigned>(lead) << 8) | trail;
  switch (code) {
    case 0x8140:
      return ' ';  // ideographic space
    case 0x8149:
      return '!';
    case 0x8194:
      return '#';
    case 0x8193:
      return '%';
    case 0x8195:
      return '&';
    case 0x817B:
      return '+';
    case 0x817C:
      return '-';
    case 0x8144:
      return '.';
    default:
      break;
  }
  const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
  if (const std::optional<char> digit = FullWidthDigit(std::string_view(pair, 2))) return *digit;
  if (code >= 0x8260 && code <= 0x8279) return static_cast<char>('A' + (code - 0x8260));
  if (code >= 0x8281 && code <= 0x829A) return static_cast<char>('A' + (code - 0x8281));
  return 0;
}

// Round half to even; |value| stays below 10^7 here, so every step is exact.
double RoundHalfToEven(double value) {
  const double floor = std::floor(value);
  const double fraction = value - floor;
  if (fraction > 0.5) return floor + 1;
  if (fraction < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace

NumberCharacter ReadNumberCharacter(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto first = static_cast<uint8_t>(bytes[0]);
  if (!IsLeadByte(first)) return {FoldSingleByte(first), 1};
  if (bytes.size() < 2) return {0, 1};
  const auto second = static_cast<uint8_t>(bytes[1]);
  return {IsTrailByte(second) ? FoldDoubleByte(first, second) : '\0', 2};
}

void AnswerNumberReader::FeedByte(uint8_t byte) {
  if (pendingLead_ != 0) {
    const uint8_t lead = pendingLead_;
    pendingLead_ = 0;
    // A lead byte without a proper trail byte is no character of a number: it ends it.
    Process(IsTrailByte(byte) ? FoldDoubleByte(lead, byte) : 0);
    return;
  }
  if (IsLeadByte(byte)) {
    pendingLead_ = byte;
    return;
  }
  Process(FoldSingleByte(byte));
}

void AnswerNumberReader::Process(char character) {
  switch (state_) {
    case State::kLeadingBlanks:
      if (character == ' ' || character == '\t' || character == '\n') return;
      if (character == '\r') {  // skipped between the characters of a number, not in front
        state_ = State::kDone;
        return;
      }
      state_ = State::kMantissa;
      if (character == '+') return;
      if (character == '-') {
        negative_ = true;
        return;
      }
      if (character == '&') {
        state_ = State::kAmpersand;
        return;
      }
      ProcessDecimal(character);
      return;
    case State::kMantissa:
    case State::kExponentMark:
    case State::kExponentSign:
    case State::kExponentDigits:
      ProcessDecimal(character);
      return;
    case State::kAmpersand:
      if (character == 'H') {
        form_ = Form::kHex;
        state_ = State::kHexDigits;
        return;
      }
      form_ = Form::kOctal;
      state_ = State::kOctalDigits;
      if (character == 'O') return;
      Process(character);  // "&" alone introduces octal digits directly
      return;
    case State::kHexDigits:
    case State::kOctalDigits: {
      const bool hex = state_ == State::kHexDigits;
      const int digit = HexDigitValue(character);
      if (digit >= 0 && (hex || digit < 8)) {
        AddPatternDigit(digit, hex ? 4 : 3);
        return;
      }
      // A 16-bit pattern satisfies every type mark; blanks are not skipped here.
      state_ = State::kDone;
      return;
    }
    case State::kDone:
      return;
  }
}

void AnswerNumberReader::ProcessDecimal(char character) {
  // Blanks between the characters of a decimal number join them.
  if (character == ' ' || character == '\t' || character == '\n' || character == '\r') return;
  if (IsTypeMark(character)) {
    TakeTypeMark(character);
    return;
  }
  switch (state_) {
    case State::kMantissa:
      if (IsDigit(character)) {
        AddMantissaDigit(character - '0');
      } else if (character == '.' && !sawPoint_) {
        sawPoint_ = true;
      } else if (character == 'E' || character == 'D') {
        sawExponent_ = true;
        state_ = State::kExponentMark;
      } else {
        state_ = State::kDone;
      }
      return;
    case State::kExponentMark:
      if (character == '+' || character == '-') {
        exponentNegative_ = character == '-';
        state_ = State::kExponentSign;
        return;
      }
      [[fallthrough]];
    case State::kExponentSign:
    case State::kExponentDigits:
      if (IsDigit(character)) {
        exponent_ = std::min(exponent_ * 10 + (character - '0'), kExponentCeiling);
        state_ = State::kExponentDigits;
      } else {
        state_ = State::kDone;
      }
      return;
    default:
      state_ = State::kDone;
      return;
  }
}

void AnswerNumberReader::AddMantissaDigit(int digit) {
  if (significantDigitCount_ == 0 && digit == 0) {
    // Leading zeros only move the point when they stand behind it.
    if (sawPoint_) --integerDigitShift_;
    return;
  }
  if (significantDigitCount_ < kMaxSignificantDigits) {
    significantDigits_[significantDigitCount_++] = static_cast<char>('0' + digit);
  } else if (digit != 0) {
    droppedNonzeroDigit_ = true;
  }
  if (!sawPoint_) ++integerDigitShift_;
}

void AnswerNumberReader::AddPatternDigit(int digit, int bitsPerDigit) {
  pattern_ = (pattern_ << bitsPerDigit) | static_cast<uint32_t>(digit);
  if (pattern_ > 0xFFFF) Fail(error::kOverflow);
}

void AnswerNumberReader::TakeTypeMark(char mark) {
  state_ = State::kDone;
  if (mark == '!' || mark == '#') return;
  // % and & demand an integer constant that fits 16 or 32 bits.
  if (sawPoint_ || sawExponent_ || significantDigitCount_ > 10 || droppedNonzeroDigit_) {
    Fail(error::kTypeMismatch);
    return;
  }
  int64_t magnitude = 0;
  for (int i = 0; i < significantDigitCount_; ++i) {
    magnitude = magnitude * 10 + (significantDigits_[i] - '0');
  }
  const int64_t value = negative_ ? -magnitude : magnitude;
  const bool fits = mark == '%' ? (value >= INT16_MIN && value <= INT16_MAX)
                                : (value >= INT32_MIN && value <= INT32_MAX);
  if (!fits) Fail(error::kTypeMismatch);
}

void AnswerNumberReader::Fail(int16_t errorNumber) {
  if (errorNumber_ == 0) errorNumber_ = errorNumber;
  state_ = State::kDone;
}

int16_t AnswerNumberReader::Finish() {
  if (pendingLead_ != 0) {  // the field ended inside a double-byte character
    pendingLead_ = 0;
    if (!finished()) Process(0);
  }
  state_ = State::kDone;
  if (errorNumber_ != 0) RaiseError(errorNumber_);
  if (form_ != Form::kDecimal) return static_cast<int16_t>(static_cast<uint16_t>(pattern_));
  if (significantDigitCount_ == 0) return 0;

  // value = 0.<digits> * 10^pointPosition, exact for any field a file can hold
  const __int128 pointPosition = integerDigitShift_ + (exponentNegative_ ? -exponent_ : exponent_);
  if (pointPosition > 6) RaiseError(error::kOverflow);  // at least 100000
  if (pointPosition < 0) return 0;                      // below 0.1

  // The digits go through a correctly rounded decimal-to-double conversion, as the
  // machine reads a number of many digits in double precision.
  char text[kMaxSignificantDigits + 8];
  char* out = text;
  *out++ = '0';
  *out++ = '.';
  for (int i = 0; i < significantDigitCount_; ++i) *out++ = significantDigits_[i];
  if (droppedNonzeroDigit_) *out++ = '1';
  *out++ = 'e';
  *out++ = static_cast<char>('0' + pointPosition);
  double magnitude = 0;
#ifdef __EMSCRIPTEN__
  // The web build's libc++ has no floating-point from_chars; its C library's strtod
  // rounds correctly as well, and the page never leaves the C locale.
  *out = '\0';
  magnitude = std::strtod(text, nullptr);
#else
  std::from_chars(text, out, magnitude);
#endif

  const double rounded = RoundHalfToEven(negative_ ? -magnitude : magnitude);
  if (rounded < INT16_MIN || rounded > INT16_MAX) RaiseError(error::kOverflow);
  return static_cast<int16_t>(rounded);
}

int16_t ReadAnswerNumber(std::string_view field) {
  AnswerNumberReader reader;
  for (const char byte : field) {
    if (reader.finished()) break;
    reader.Feed(static_cast<uint8_t>(byte));
  }
  return reader.Finish();
}

}  // namespace tfquiz
