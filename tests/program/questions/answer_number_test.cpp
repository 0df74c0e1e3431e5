/*
 * Checks how the answer field of a question turns into a 16-bit number or a run-time error. One
 * table of fields drives two parameterised tests: the first reads a field whole with
 * ReadAnswerNumber, the second feeds the same bytes singly to an AnswerNumberReader and then calls
 * Finish, so both routes are held to the same results. Separate tests cover what the table cannot
 * show: that an error surfaces at Finish and not earlier, when finished() turns true, and that
 * huge runs of blanks or zeros leave the result exact. Finish comes after the last Feed and either
 * returns the value or raises.
 */
#include "program/questions/answer_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

// With error left at 0 the field must read as value; otherwise only the error number is compared
// and value is ignored. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits and underscores.
struct NumberCase {
  const char* name;
  // A std::string, since a field may hold a NUL: "1\0002" with length 3 is the bytes 1, NUL, 2,
  // which a plain C string would cut after the 1.
  std::string field;
  int16_t value;      // expected when error is 0
  int16_t error = 0;  // expected run-time error number
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case, where
// it would otherwise dump the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

// Shift-JIS forms used below.
#define FW_0 "\x82\x4F"
// These are macros so that the compiler can join them with neighbouring literals. Keeping the
// pieces apart also ends each hex escape: in "1" FW_LOWER_E "2" the 2 stays a character of its
// own, while in a single literal it would be read as a third digit of \x85.
#define FW_1 "\x82\x50"
#define FW_2 "\x82\x51"
#define FW_5 "\x82\x54"
#define FW_PLUS "\x81\x7B"
#define FW_MINUS "\x81\x7C"
#define FW_POINT "\x81\x44"
#define FW_AMPERSAND "\x81\x95"
#define FW_PERCENT "\x81\x93"
#define FW_H "\x82\x67"
#define FW_F "\x82\x65"
#define FW_E "\x82\x64"
#define FW_LOWER_E "\x82\x85"
#define IDEOGRAPHIC_SPACE "\x81\x40"
#define CIRCLE "\x81\x9B"
#define CROSS "\x81\x7E"

// Rounding comes before the 16-bit check: 32767.49 becomes 32767 and passes, 32767.5 becomes 32768
// and overflows, and -32768.5 goes to the even -32768 and stays in range. A type mark is checked
// against its own type first, so 40000% is a type mismatch, while 40000& fits 32 bits and only
// then overflows the 16-bit answer. In fraction_exponent, 39 zeros and a 1 behind the point make
// 10 to the -40, which E43 raises to 1000.
const std::vector<NumberCase> kCases = {
    // The answers a question file is meant to hold.
    {"one", "1", 1},
    {"two", "2", 2},
    {"empty", "", 0},
    {"only_blanks", " \t\n", 0},
    {"circle", CIRCLE, 0},
    {"cross", CROSS, 0},
    {"letters", "yes", 0},

    // Full-width forms count as their ASCII twins.
    {"full_width_two", FW_2, 2},
    {"full_width_twelve", FW_1 FW_2, 12},
    {"full_width_minus_one", FW_MINUS FW_1, -1},
    {"full_width_plus", FW_PLUS FW_5, 5},
    {"full_width_point", FW_1 FW_POINT FW_5, 2},
    {"full_width_exponent", FW_1 FW_E FW_2, 100},
    {"full_width_lower_exponent", "1" FW_LOWER_E "2", 100},
    {"full_width_hex", FW_AMPERSAND FW_H FW_1 FW_F, 31},
    {"full_width_type_mark", FW_1 FW_PERCENT, 1},
    {"ideographic_space_in_front", IDEOGRAPHIC_SPACE "2", 2},
    {"ideographic_space_joins_digits", "1" IDEOGRAPHIC_SPACE "2", 12},
    {"full_width_zero_zero", FW_0 FW_0, 0},

    // Signs and rounding, half to even.
    {"minus_one", "-1", -1},
    {"plus_seven", "+7", 7},
    {"one_and_a_half", "1.5", 2},
    {"two_and_a_half", "2.5", 2},
    {"three_and_a_half", "3.5", 4},
    {"half", "0.5", 0},
    {"point_five", ".5", 0},
    {"just_above_half", "0.5000001", 1},
    {"just_below_two_and_a_half", "2.4999", 2},
    {"minus_one_and_a_half", "-1.5", -2},
    {"minus_two_and_a_half", "-2.5", -2},
    {"minus_half", "-0.5", 0},
    {"lone_point", ".", 0},
    {"lone_sign", "-", 0},

    // The 16-bit range.
    {"largest", "32767", 32767},
    {"smallest", "-32768", -32768},
    {"just_too_large", "32768", 0, error::kOverflow},
    {"forty_thousand", "40000", 0, error::kOverflow},
    {"too_small", "-32769", 0, error::kOverflow},
    {"rounds_up_out_of_range", "32767.5", 0, error::kOverflow},
    {"rounds_down_into_range", "32767.49", 32767},
    {"negative_half_to_even_stays_in_range", "-32768.5", -32768},
    {"negative_rounds_out_of_range", "-32768.51", 0, error::kOverflow},
    {"huge", "123456789012345678901234567890", 0, error::kOverflow},

    // Blanks: space, tab and LF in front; inside a decimal number CR too.
    {"blanks_in_front", " \t\n 1", 1},
    {"cr_in_front_ends_the_number", "\r1", 0},
    {"space_joins_digits", "1 2", 12},
    {"tab_joins_digits", "1\t2", 12},
    {"lf_joins_digits", "1\n2", 12},
    {"cr_joins_digits", "1\r2", 12},
    {"blank_after_sign", "- 1", -1},
    {"blanks_around_point", "1 . 5", 2},
    {"blanks_around_exponent", "1 e - 1", 0},
    {"blanks_in_exponent", "1E 0 2", 100},

    // Reading stops at the first character that cannot continue the number.
    {"second_sign", "1-2", 1},
    {"letters_behind", "12abc", 12},
    {"second_point", "1.2.3", 1},
    {"comma", "1,2", 1},
    {"sign_after_sign", "+-1", 0},
    {"lead_byte_at_the_end", "1\x82", 1},
    {"lone_lead_byte", "\x82", 0},
    {"lead_byte_without_trail", "\x82\x31", 0},
    {"digit_then_lead_byte_without_trail", "1\x82\x31", 1},
    {"half_width_katakana", "\xB1", 0},
    {"circle_behind_digit", "2" CIRCLE, 2},
    {"nul", std::string("1\0002", 3), 1},

    // Exponents, E or D, with or without sign and digits.
    {"exponent", "1E2", 100},
    {"lower_case_exponent", "1e2", 100},
    {"d_exponent", "1D2", 100},
    {"signed_d_exponent", "1d+2", 100},
    {"negative_exponent_to_half", "25E-1", 2},
    {"negative_exponent_up", "35e-1", 4},
    {"exponent_mark_alone", "1E", 1},
    {"exponent_sign_alone", "1E+", 1},
    {"exponent_minus_alone", "1E-", 1},
    {"exponent_mark_then_letter", "3EX", 3},
    {"exponent_overflows", "1E5", 0, error::kOverflow},
    {"enormous_exponent", "1E99999999999999999999", 0, error::kOverflow},
    {"enormous_negative_exponent", "1E-99999999999999999999", 0},
    {"zero_with_enormous_exponent", "0E99999999999999", 0},
    {"exponent_without_mantissa", "E5", 0},
    {"point_then_exponent", ".5E1", 5},
    {"fraction_exponent", "0." + std::string(39, '0') + "1E43", 1000},

    // Many digits.
    {"leading_zeros", "000000000000000000000000000000000000001", 1},
    {"long_fraction", "1.0000000000000000000000000000000000000001", 1},
    {"long_fraction_below_half", "0.4999999999999", 0},
    {"many_integer_digits", std::string(2000, '9'), 0, error::kOverflow},
    {"many_fraction_digits", "1." + std::string(5000, '3'), 1},
    {"many_zeros_then_digit", "0." + std::string(5000, '0') + "9", 0},
    // Read in double precision: a half that differs only past its 17th digit is a half.
    {"half_beyond_double_precision", "2.50000000000000000001", 2},

    // &H and &O (or & alone): the 16-bit pattern of the digits.
    {"hex", "&H10", 16},
    {"lower_case_hex", "&h1f", 31},
    {"hex_all_ones", "&HFFFF", -1},
    {"hex_sign_bit", "&H8000", -32768},
    {"hex_leading_zeros", "&H00000001", 1},
    {"hex_seventeen_bits", "&H10000", 0, error::kOverflow},
    {"hex_without_digits", "&H", 0},
    {"hex_bad_digit", "&HG", 0},
    {"hex_stops_at_blank", "&H1 2", 1},
    {"hex_blank_before_digits", "&H 1", 0},
    {"octal", "&O17", 15},
    {"lower_case_octal", "&o777", 511},
    {"ampersand_octal", "&17", 15},
    {"octal_all_ones", "&177777", -1},
    {"octal_seventeen_bits", "&200000", 0, error::kOverflow},
    {"octal_without_digits", "&O", 0},
    {"octal_stops_at_eight", "&18", 1},
    {"ampersand_then_eight", "&8", 0},
    {"ampersand_alone", "&", 0},
    {"hex_with_type_mark", "&HFFFF%", -1},
    {"hex_with_long_type_mark", "&HFF&", 255},
    {"sign_then_ampersand_is_a_type_mark", "-&H10", 0},

    // Type marks.
    {"integer_mark", "1%", 1},
    {"integer_mark_smallest", "-32768%", -32768},
    {"integer_mark_largest", "32767%", 32767},
    {"integer_mark_too_large", "40000%", 0, error::kTypeMismatch},
    {"integer_mark_on_fraction", "1.5%", 0, error::kTypeMismatch},
    {"integer_mark_on_point", "1.%", 0, error::kTypeMismatch},
    {"integer_mark_on_exponent", "1E1%", 0, error::kTypeMismatch},
    {"integer_mark_on_many_digits", "99999999999%", 0, error::kTypeMismatch},
    {"integer_mark_alone", "%", 0},
    {"integer_mark_after_blank", "1 %", 1},
    {"integer_mark_ends_the_number", "1%5", 1},
    {"long_mark", "12&", 12},
    {"long_mark_fits_but_not_16_bits", "40000&", 0, error::kOverflow},
    {"long_mark_largest_is_still_too_large", "2147483647&", 0, error::kOverflow},
    {"long_mark_smallest_is_still_too_small", "-2147483648&", 0, error::kOverflow},
    {"long_mark_beyond_32_bits", "2147483648&", 0, error::kTypeMismatch},
    {"long_mark_far_beyond", "3000000000&", 0, error::kTypeMismatch},
    {"long_mark_on_fraction", "1.5&", 0, error::kTypeMismatch},
    {"single_mark", "1.5!", 2},
    {"double_mark", "2.5#", 2},
    {"single_mark_ends_the_number", "1!2", 1},
    {"single_mark_on_overflow", "100000!", 0, error::kOverflow},
};

class AnswerNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AnswerNumberTest, ReadsTheFieldAsTheMachineDoes) {
  const NumberCase& c = GetParam();
  if (c.error == 0) {
    EXPECT_EQ(ReadAnswerNumber(c.field), c.value);
    return;
  }
  // A try block instead of EXPECT_THROW, because the error number is compared too. An exception of
  // another type leaves the test body and fails it.
  try {
    const int16_t value = ReadAnswerNumber(c.field);
    ADD_FAILURE() << "expected error " << c.error << ", got the value " << value;
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.number(), c.error);
  }
}

// The loader feeds the reader byte by byte and stops once it is finished; that must
// come to the same as reading the whole field.
TEST_P(AnswerNumberTest, FeedingByteByByteGivesTheSame) {
  const NumberCase& c = GetParam();
  AnswerNumberReader reader;
  // Feeding goes on past the end of the number, so bytes such as the 5 in 1%5 must change nothing.
  // The loop also stands outside the try block below: an error raised by Feed instead of Finish
  // fails the test.
  for (const char byte : c.field) reader.Feed(static_cast<uint8_t>(byte));
  if (c.error == 0) {
    EXPECT_EQ(reader.Finish(), c.value);
  } else {
    try {
      reader.Finish();
      ADD_FAILURE() << "expected error " << c.error;
    } catch (const RunTimeError& failure) {
      EXPECT_EQ(failure.number(), c.error);
    }
  }
}

// Every entry of kCases runs through both TEST_P bodies, under test names that end in the entry's
// own name instead of an index.
INSTANTIATE_TEST_SUITE_P(Fields, AnswerNumberTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AnswerNumberReaderTest, ErrorsWaitForTheEndOfTheField) {
  AnswerNumberReader reader;
  // Five hex digits, 0x12345, exceed 16 bits, so the overflow is settled at the 5.
  for (const char byte : std::string_view("&H12345")) {
    reader.Feed(static_cast<uint8_t>(byte));  // must not raise yet
  }
  // No byte has ended the number, yet finished() is true, since further digits could not bring it
  // back into range.
  EXPECT_TRUE(reader.finished());
  EXPECT_THROW(reader.Finish(), RunTimeError);
}

TEST(AnswerNumberReaderTest, FinishedOnceTheNumberHasEnded) {
  AnswerNumberReader reader;
  reader.Feed('1');
  reader.Feed(' ');
  EXPECT_FALSE(reader.finished()) << "a blank inside a decimal number may join digits";
  reader.Feed('x');
  EXPECT_TRUE(reader.finished());
  // Fed after the end, this digit must be ignored: the result is 1, not 15.
  reader.Feed('5');
  EXPECT_EQ(reader.Finish(), 1);
}

TEST(AnswerNumberReaderTest, EndlessBlanksBetweenDigitsStillJoinThem) {
  AnswerNumberReader reader;
  reader.Feed('1');
  // Blanks must not use up any limit on length, or the 2 would no longer land right behind the 1.
  for (int i = 0; i < 1'000'000; ++i) reader.Feed('\t');
  reader.Feed('2');
  EXPECT_EQ(reader.Finish(), 12);
}

// More leading zeros behind the point than any exponent the reader could keep before:
// the written exponent moves the point back, exactly.
TEST(AnswerNumberReaderTest, ABillionLeadingZerosAreOutweighedByTheExponent) {
  // A point, kZeros zeros and a 1 make 10 to the -1,000,000,002. E1000000002 therefore gives
  // exactly 1, E1000000006 gives 10,000, and E1000000007 gives 100,000, which is beyond 16 bits.
  // E1000000001 leaves 0.1, which rounds to 0.
  constexpr int64_t kZeros = 1'000'000'001;
  struct Case {
    const char* exponent;  // 0.1 * 10^(exponent - kZeros)
    int16_t value;
    int16_t errorNumber;
  } cases[] = {
      {"E1000000002", 1, 0}, {"E1000000006", 10'000, 0}, {"E1000000007", 0, error::kOverflow},
      {"E1000000001", 0, 0}, {"E+1000000003", 10, 0},
  };
  // The zeros take seconds to feed; every case goes on from one copy of the reader.
  AnswerNumberReader zeros;
  zeros.Feed('.');
  for (int64_t i = 0; i < kZeros; ++i) zeros.Feed('0');
  zeros.Feed('1');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exponent);
    // The copy is taken before any exponent byte is fed, so one case's exponent does not carry
    // over to the next.
    AnswerNumberReader reader = zeros;
    for (const char* at = c.exponent; *at; ++at) reader.Feed(static_cast<uint8_t>(*at));
    if (c.errorNumber != 0) {
      try {
        reader.Finish();
        ADD_FAILURE() << "no error";
      } catch (const RunTimeError& raised) {
        EXPECT_EQ(raised.number(), c.errorNumber);
      }
    } else {
      EXPECT_EQ(reader.Finish(), c.value);
    }
  }
}

}  // namespace
}  // namespace tfquiz
