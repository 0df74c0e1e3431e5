#include "program/questions/question_fields.h"

#include <array>
#include <cstring>

#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"
#include "program/questions/answer_number.h"

namespace tfquiz {

namespace {

constexpr uint8_t kNul = 0x00;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kQuote = 0x22;
constexpr uint8_t kComma = 0x2C;
// The ideographic space "　" is 0x81 0x40.
constexpr uint8_t kIdeographicSpaceLead = 0x81;
constexpr uint8_t kIdeographicSpaceTrail = 0x40;

// Sixteen bytes compared at once (SSE2 or NEON, through the compiler's vector types).
using ByteVector = uint8_t __attribute__((vector_size(16)));

// Whether a comparison result (a vector of 16 lanes, each 0 or all ones) has a hit.
template <typename Lanes>
bool AnyLaneSet(const Lanes& lanes) {
  static_assert(sizeof(Lanes) == 16);
  uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The first byte in [from, to) that is one of kStops, or to. Texts run to many
// kilobytes, so 32 bytes are tested at a time.
template <uint8_t... kStops>
const uint8_t* FindStop(const uint8_t* from, const uint8_t* to) {
  while (to - from >= 32) {
    ByteVector low;
    ByteVector high;
    std::memcpy(&low, from, 16);
    std::memcpy(&high, from + 16, 16);
    const auto hits = ((low == kStops) | ...) | ((high == kStops) | ...);
    if (AnyLaneSet(hits)) break;
    from += 32;
  }
  while (from < to && !((*from == kStops) || ...)) ++from;
  return from;
}

// FindStop for the run of a plain text (comma, CR, LF, NUL), where almost all of a
// file's bytes are scanned: a byte below 0x0E or a comma marks 32 bytes for the exact
// test, two comparisons per 16 bytes instead of four (the other control bytes are rare
// in a text).
const uint8_t* FindPlainTextStop(const uint8_t* from, const uint8_t* to) {
  constexpr uint8_t kHighestMarked = kCr;
  while (to - from >= 32) {
    ByteVector low;
    ByteVector high;
    std::memcpy(&low, from, 16);
    std::memcpy(&high, from + 16, 16);
    const auto marks =
        (low <= kHighestMarked) | (low == kComma) | (high <= kHighestMarked) | (high == kComma);
    if (AnyLaneSet(marks)) {
      const uint8_t* stop = FindStop<kComma, kCr, kLf, kNul>(from, from + 32);
      if (stop != from + 32) return stop;
    }
    from += 32;
  }
  return FindStop<kComma, kCr, kLf, kNul>(from, to);
}

[[noreturn]] void RaiseTextTooLong() { RaiseError(error::kIllegalFunctionCall); }

// bytes: the reader's position, taken next.
void AppendWithinLimit(BufferedReader& input, const uint8_t* bytes, size_t count) {
  if (count > kMaxTextBytes - input.text().size()) RaiseTextTooLong();
  input.AppendText(bytes, count);
}

// Spaces in front of either kind of field; data that end there leave the field unread.
void SkipSpacesBeforeField(BufferedReader& input) {
  while (input.Peek() == kSpace) input.Skip();
  if (input.AtEnd()) RaiseError(error::kInputPastEnd);
}

// Behind a closing quote or an answer's closing space (its spaces already skipped): a
// comma or a line end belongs to this field, any other byte to the next one.
FieldEnd TakeSeparator(BufferedReader& input) {
  const int next = input.Peek();
  if (next == BufferedReader::kEndOfData) return FieldEnd::kEndOfData;
  if (next == kComma) {
    input.Skip();
    return FieldEnd::kComma;
  }
  if (next == kCr) {
    input.Skip();
    if (input.Peek() == kLf) input.Skip();
    return FieldEnd::kLineEnd;
  }
  return FieldEnd::kNextByte;
}

// Whether text[index] begins a character. Shift-JIS cannot be read backwards in
// general, but a byte outside the lead-byte range always ends a character, so the
// parity of the lead-range bytes right before index decides.
bool BeginsCharacter(std::string_view text, size_t index) {
  size_t leadRangeBytes = 0;
  while (index > leadRangeBytes &&
         IsLeadByte(static_cast<uint8_t>(text[index - leadRangeBytes - 1]))) {
    ++leadRangeBytes;
  }
  return leadRangeBytes % 2 == 0;
}

bool EndsInOpenLeadByte(std::string_view text) {
  return !text.empty() && IsLeadByte(static_cast<uint8_t>(text.back())) &&
         BeginsCharacter(text, text.size() - 1);
}

// Spaces and ideographic spaces at the end of a plain text go; tabs stay.
void TrimTrailingBlanks(BufferedReader& input) {
  const std::string_view text = input.text();
  size_t length = text.size();
  for (;;) {
    if (length >= 1 && static_cast<uint8_t>(text[length - 1]) == kSpace) {
      --length;  // 0x20 is never the second byte of a character
    } else if (length >= 2 && static_cast<uint8_t>(text[length - 1]) == kIdeographicSpaceTrail &&
               static_cast<uint8_t>(text[length - 2]) == kIdeographicSpaceLead &&
               BeginsCharacter(text, length - 2)) {
      length -= 2;
    } else {
      break;
    }
  }
  input.CutText(length);
}

TextFieldInfo ReadQuotedText(BufferedReader& input) {
  TextFieldInfo info;
  info.quoted = true;
  for (;;) {
    if (input.AtEnd()) {  // an unclosed quote runs to the end of the data
      info.end = FieldEnd::kEndOfData;
      return info;
    }
    const uint8_t* start = input.position();
    const uint8_t* stop = FindStop<kQuote, kNul>(start, input.end());
    AppendWithinLimit(input, start, static_cast<size_t>(stop - start));
    input.SetPosition(stop);
    if (stop == input.end()) continue;
    const uint8_t stopByte = *stop;
    input.Skip();
    if (stopByte == kQuote) break;
  }
  while (input.Peek() == kSpace) input.Skip();
  info.end = TakeSeparator(input);
  return info;
}

// The plain form: the field runs to a comma or CR; what it keeps is trimmed of blanks
// at the start, and of spaces at the end. A quote first after the leading blanks still
// opens a quoted part, which then ends at the field's end at the latest.
class PlainTextReader {
 public:
  explicit PlainTextReader(BufferedReader& input) : input_(input) {}

  TextFieldInfo Read() {
    TextFieldInfo info;
    info.end = ReadField();
    Finish();
    return info;
  }

 private:
  enum class Phase : uint8_t {
    kLeadingBlanks,
    kBody,
    kBeyondLimit,  // the body passed kMaxTextBytes: only trailing blanks may follow
    kInQuotes,
    kBehindQuotes,
  };

  FieldEnd ReadField() {
    bool afterDroppedLf = false;
    for (;;) {
      const int next = input_.Peek();
      if (next == BufferedReader::kEndOfData) return FieldEnd::kEndOfData;
      if (next == kComma) {
        input_.Skip();
        return FieldEnd::kComma;
      }
      if (next == kCr) {
        input_.Skip();
        // An LF that ran lines together takes the CR behind it along, so LF CR does
        // not end the field.
        if (afterDroppedLf) {
          afterDroppedLf = false;
          continue;
        }
        if (input_.Peek() == kLf) input_.Skip();
        return FieldEnd::kLineEnd;
      }
      if (next == kLf || next == kNul) {
        input_.Skip();
        afterDroppedLf = next == kLf;
        continue;
      }
      afterDroppedLf = false;
      TakeContent(static_cast<uint8_t>(next));
    }
  }

  // next: the byte at the reader's position, neither a separator nor a dropped byte.
  void TakeContent(uint8_t next) {
    switch (phase_) {
      case Phase::kLeadingBlanks:
        TakeLeadingByte(next);
        return;
      case Phase::kBody:
        TakeBodyRun();
        return;
      case Phase::kBeyondLimit:
        input_.Skip();
        TakeByteBeyondLimit(next);
        return;
      case Phase::kInQuotes: {
        const uint8_t* start = input_.position();
        const uint8_t* stop = FindStop<kComma, kCr, kLf, kNul, kQuote>(start, input_.end());
        AppendWithinLimit(input_, start, static_cast<size_t>(stop - start));
        input_.SetPosition(stop);
        if (stop != input_.end() && *stop == kQuote) {
          input_.Skip();
          phase_ = Phase::kBehindQuotes;
        }
        return;
      }
      case Phase::kBehindQuotes:
        input_.SetPosition(FindStop<kComma, kCr, kLf, kNul>(input_.position(), input_.end()));
        return;
    }
  }

  void TakeLeadingByte(uint8_t byte) {
    if (leadOfBlankPending_) {
      leadOfBlankPending_ = false;
      if (byte == kIdeographicSpaceTrail) {
        input_.CutText(0);  // the lead byte kept on trust was a blank's
        input_.Skip();
        return;
      }
      phase_ = Phase::kBody;  // byte is taken by the body
      return;
    }
    if (byte == kSpace || byte == kTab) {
      input_.Skip();
    } else if (byte == kIdeographicSpaceLead) {
      // Kept until its trail shows whether it begins an ideographic space.
      input_.AppendText(input_.position(), 1);
      input_.Skip();
      leadOfBlankPending_ = true;
    } else if (byte == kQuote) {
      input_.Skip();
      phase_ = Phase::kInQuotes;
    } else {
      phase_ = Phase::kBody;
    }
  }

  void TakeBodyRun() {
    const uint8_t* start = input_.position();
    const uint8_t* stop = FindPlainTextStop(start, input_.end());
    const size_t run = static_cast<size_t>(stop - start);
    const size_t room = kMaxTextBytes - input_.text().size();
    if (run <= room) {
      input_.AppendText(start, run);
      input_.SetPosition(stop);
      return;
    }
    // What follows the limit is not kept: blanks there would be trimmed anyway, and
    // anything else makes the text too long.
    input_.AppendText(start, room);
    input_.SetPosition(start + room);
    phase_ = Phase::kBeyondLimit;
    if (EndsInOpenLeadByte(input_.text())) {
      beyondLead_ = static_cast<uint8_t>(input_.text().back());
      beyondLeadIsKept_ = true;
    }
  }

  void TakeByteBeyondLimit(uint8_t byte) {
    if (beyondLead_ != 0) {
      const uint8_t lead = beyondLead_;
      beyondLead_ = 0;
      if (IsTrailByte(byte)) {
        if (lead != kIdeographicSpaceLead || byte != kIdeographicSpaceTrail) RaiseTextTooLong();
        if (beyondLeadIsKept_) keptLeadEndsInBlank_ = true;
        return;
      }
      if (!beyondLeadIsKept_) RaiseTextTooLong();  // a lone lead byte is a character too
    }
    beyondLeadIsKept_ = false;
    if (byte == kSpace) return;
    if (IsLeadByte(byte)) {
      beyondLead_ = byte;
      return;
    }
    RaiseTextTooLong();
  }

  void Finish() {
    switch (phase_) {
      case Phase::kLeadingBlanks:
        // A field that ends in a lead byte keeps it (still in the text); nothing behind
        // the field is looked at.
        return;
      case Phase::kBeyondLimit:
        if (beyondLead_ != 0 && !beyondLeadIsKept_) RaiseTextTooLong();
        if (keptLeadEndsInBlank_) input_.CutText(input_.text().size() - 1);
        TrimTrailingBlanks(input_);
        return;
      case Phase::kBody:
        TrimTrailingBlanks(input_);
        return;
      case Phase::kInQuotes:
      case Phase::kBehindQuotes:
        return;
    }
  }

  BufferedReader& input_;
  Phase phase_ = Phase::kLeadingBlanks;
  bool leadOfBlankPending_ = false;   // a 0x81 kept among the leading blanks, trail not yet seen
  uint8_t beyondLead_ = 0;            // a lead byte at or past the limit, trail not yet seen
  bool beyondLeadIsKept_ = false;     // ... and it is the last byte kept
  bool keptLeadEndsInBlank_ = false;  // the last byte kept began an ideographic space
};

}  // namespace

TextFieldInfo ReadTextField(BufferedReader& input, TextSpan& span) {
  SkipSpacesBeforeField(input);
  input.BeginText();
  TextFieldInfo info;
  if (input.Peek() == kQuote) {
    input.Skip();
    info = ReadQuotedText(input);
  } else {
    info = PlainTextReader(input).Read();
  }
  span = input.EndText();
  return info;
}

int16_t ReadAnswerField(BufferedReader& input, int questionNumber, LoadObserver* observer) {
  SkipSpacesBeforeField(input);
  AnswerNumberReader number;
  std::array<char, AnswerFieldInfo::kKeptBytes> keptBytes;
  size_t keptCount = 0;
  const size_t keepLimit = observer != nullptr ? keptBytes.size() : 0;
  size_t byteCount = 0;
  bool afterLf = false;
  FieldEnd end = FieldEnd::kEndOfData;
  for (;;) {
    const int next = input.Peek();
    if (next == BufferedReader::kEndOfData) break;
    if (next == kComma) {
      input.Skip();
      end = FieldEnd::kComma;
      break;
    }
    if (next == kSpace) {
      input.Skip();
      while (input.Peek() == kSpace) input.Skip();
      end = TakeSeparator(input);
      break;
    }
    if (next == kCr) {
      input.Skip();
      if (afterLf) {  // the CR of an LF CR pair does not end the field
        afterLf = false;
        continue;
      }
      if (input.Peek() == kLf) input.Skip();
      end = FieldEnd::kLineEnd;
      break;
    }
    if (next == kNul) {
      input.Skip();
      afterLf = false;
      continue;
    }
    if (number.finished() && keptCount == keepLimit) {
      // The value is decided; the rest of the field only has to be passed over.
      const uint8_t* stop = FindStop<kComma, kSpace, kCr, kLf, kNul>(input.position(), input.end());
      if (stop != input.position()) {
        byteCount += static_cast<size_t>(stop - input.position());
        input.SetPosition(stop);
        afterLf = false;
        continue;
      }
    }
    // LF stays in the field: the number reading passes over it.
    input.Skip();
    afterLf = next == kLf;
    number.Feed(static_cast<uint8_t>(next));
    if (keptCount < keepLimit) keptBytes[keptCount++] = static_cast<char>(next);
    ++byteCount;
  }
  if (observer != nullptr) {
    AnswerFieldInfo info;
    info.leadingBytes = std::string_view(keptBytes.data(), keptCount);
    info.byteCount = byteCount;
    info.end = end;
    observer->OnAnswerField(questionNumber, info);
  }
  return number.Finish();
}

}  // namespace tfquiz
