// The page's word on a question file's text and its conversions: which files are named
// UTF-8 or LF-only, and what the conversions make of them, with Shift-JIS bytes
// written out by hand.

#include "frontends/web/question_file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfquiz {
namespace {

struct DetectionCase {
  const char* name;
  std::string bytes;
  bool utf8;
  bool validShiftJis;
  bool bareLineFeeds;
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DetectionCase> kDetectionCases = {
    // name, bytes: UTF-8?, valid Shift-JIS?, a line feed alone?
    {"shift_jis_crlf", "\x90\x5E\x8B\x55,1\r\n\x82\xA0,2\r\n", false, true, false},
    {"ascii_crlf", "a,1\r\nb,2\r\n", false, true, false},
    {"ascii_lf", "a,1\nb,2\n", false, true, true},
    // 0x81 0x2C ends it as Shift-JIS: 、 then the comma.
    {"utf8_crlf", "真偽は、,1\r\n", true, false, false},
    // Short UTF-8 that reads as Shift-JIS too: E7 9C, 9F E5, 81 BD.
    {"utf8_lf_also_valid_shift_jis", "真偽,1\n", true, true, true},
    {"utf8_with_byte_order_mark",
     "\xEF\xBB\xBF"
     "a,1\r\n",
     true, false, false},
    {"neither", "\xFF\xFE,1\r\n", false, false, false},
    {"lf_first", "\na,1\r\n", false, true, true},
    {"lf_after_crlf", "a,1\r\n\n", false, true, true},
    {"cr_alone", "a,1\rb,2\r", false, true, false},
    {"empty", "", false, true, false},
};

class QuestionFileDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(QuestionFileDetection, NamesUtf8AndLineFeedsAlone) {
  const DetectionCase& c = GetParam();
  EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8);
  EXPECT_EQ(IsValidShiftJis(c.bytes), c.validShiftJis);
  EXPECT_EQ(HasBareLineFeeds(c.bytes), c.bareLineFeeds);
}

INSTANTIATE_TEST_SUITE_P(Files, QuestionFileDetection, ::testing::ValuesIn(kDetectionCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct ConversionCase {
  const char* name;
  std::string utf8;
  std::string shiftJis;
  std::vector<UnconvertibleCharacter> unconvertible;
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ConversionCase> kConversionCases = {
    {"kanji_and_kana", "真偽あ,1\r\n", "\x90\x5E\x8B\x55\x82\xA0,1\r\n", {}},
    {"backslash_and_tilde_stay_ascii", "C:\\~", "C:\\~", {}},
    {"half_width_katakana", "ｱ", "\xB1", {}},
    {"circled_digit_of_the_code_page", "①", "\x87\x40", {}},
    {"byte_order_mark_dropped",
     "\xEF\xBB\xBF"
     "a",
     "a",
     {}},
    {"unconvertible_named_with_line",
     "a,1\r\né😀,2\n",
     "a,1\r\n\x81\x48\x81\x48,2\n",
     {{0xE9, "é", 2}, {0x1F600, "😀", 2}}},
    {"a_byte_order_mark_inside_is_text",
     "a\n\xEF\xBB\xBF",
     "a\n\x81\x48",
     {{0xFEFF, "\xEF\xBB\xBF", 2}}},
    {"empty", "", "", {}},
};

class Utf8ToShiftJis : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToShiftJis, ConvertsAndNamesWhatHasNoShiftJisForm) {
  const ConversionCase& c = GetParam();
  const std::optional<ShiftJisConversion> converted = ConvertUtf8ToShiftJis(c.utf8);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->shiftJis, c.shiftJis);
  ASSERT_EQ(converted->unconvertible.size(), c.unconvertible.size());
  for (size_t at = 0; at < c.unconvertible.size(); ++at) {
    EXPECT_EQ(converted->unconvertible[at].codePoint, c.unconvertible[at].codePoint) << at;
    EXPECT_EQ(converted->unconvertible[at].utf8, c.unconvertible[at].utf8) << at;
    EXPECT_EQ(converted->unconvertible[at].line, c.unconvertible[at].line) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8ToShiftJis, ::testing::ValuesIn(kConversionCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Utf8ToShiftJisRefusal, TextThatIsNotUtf8IsNotConverted) {
  for (const std::string bytes : {"\x90\x5E\x8B\x55", "a\xC3", "\xED\xA0\x80"}) {
    EXPECT_FALSE(ConvertUtf8ToShiftJis(bytes).has_value()) << bytes;
  }
}

TEST(CrLfLineEnds, GivesEachLineFeedAloneItsCarriageReturn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a,1\nb,2\n", "a,1\r\nb,2\r\n"},
      {"a,1\r\nb,2\n", "a,1\r\nb,2\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\rb", "a\rb"},
      {"\x90\x5E\n", "\x90\x5E\r\n"},
      {"", ""},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(WithCrLfLineEnds(bytes), expected) << bytes;
    EXPECT_FALSE(HasBareLineFeeds(WithCrLfLineEnds(bytes))) << bytes;
  }
}

}  // namespace
}  // namespace tfquiz
