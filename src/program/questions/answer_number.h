#pragma once
// The number reading of an answer field, as the machine's INPUT# reads a number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tfquiz {

// The first character of bytes as the number reading sees it: its ASCII twin (full-width
// forms folded, lower case as upper case), or 0 for a character that means nothing in a
// number, and the bytes it takes (a lead byte takes the next byte whatever it is).
struct NumberCharacter {
  char folded = 0;
  size_t byteCount = 0;
};
NumberCharacter ReadNumberCharacter(std::string_view bytes);

// Reads the bytes of one answer field as a number and rounds it to a 16-bit integer
// (half to even). Raises 6 on overflow, 13 on a broken type mark.
int16_t ReadAnswerNumber(std::string_view field);

// The same reading, fed one byte at a time, so that the loader never has to keep an
// answer field: whatever its length, the reader holds a bounded state. Errors found
// on the way are kept and raised by Finish, so that they surface only once the whole
// field has been read, as when the field is read first and converted afterwards.
class AnswerNumberReader {
 public:
  // The next byte of the field (a double-byte character arrives as its two bytes).
  void Feed(uint8_t byte) {
    if (!finished()) FeedByte(byte);
  }
  // The number has ended (or failed); the rest of the field cannot change the value.
  bool finished() const { return state_ == State::kDone; }
  // The end of the field: the value, or RaiseError(6) / RaiseError(13).
  int16_t Finish();

 private:
  enum class State : uint8_t {
    kLeadingBlanks,
    kMantissa,
    kExponentMark,
    kExponentSign,
    kExponentDigits,
    kAmpersand,
    kHexDigits,
    kOctalDigits,
    kDone,
  };
  enum class Form : uint8_t { kDecimal, kHex, kOctal };

  // Significant digits kept for the conversion to double; beyond these the value is
  // decided to well under a unit of the double's last place (a sticky digit stands for
  // every nonzero digit dropped).
  static constexpr int kMaxSignificantDigits = 800;

  void FeedByte(uint8_t byte);
  // One character after double-byte forms are folded to ASCII; 0 for one that has none.
  void Process(char character);
  void ProcessDecimal(char character);
  void AddMantissaDigit(int digit);
  void AddPatternDigit(int digit, int bitsPerDigit);
  void TakeTypeMark(char mark);
  void Fail(int16_t errorNumber);

  State state_ = State::kLeadingBlanks;
  Form form_ = Form::kDecimal;
  uint8_t pendingLead_ = 0;  // lead byte waiting for its trail byte
  bool negative_ = false;
  bool sawPoint_ = false;
  bool sawExponent_ = false;
  bool exponentNegative_ = false;
  bool droppedNonzeroDigit_ = false;
  int16_t errorNumber_ = 0;
  int significantDigitCount_ = 0;
  int64_t integerDigitShift_ = 0;  // 10's power of the first significant digit, + 1
  __int128 exponent_ = 0;          // the written exponent, saturated
  uint32_t pattern_ = 0;           // &H / &O digits
  std::array<char, kMaxSignificantDigits> significantDigits_{};
};

}  // namespace tfquiz
