/*
 * Runs the question loader over bytes from memory, made-up streams and real files, and checks the
 * texts, answers, count and error number it leaves. Most tests first fill a bank with values that
 * can be recognised, run one load, and then look both at the entries it wrote and at those it had
 * to leave alone. The table kCases holds the byte-level rules; AllCasesInChunks multiplies each
 * row by read size, size hint and block size and feeds it to LoaderTest. The later tests cover the
 * question limit, loading again into the same bank, memory held, observer events, errors, closing
 * of files and the sample file. A pattern runs through them: a failed load leaves the caller's
 * count as it was, but entries written before the failure stay written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/dos/host_file_system.h"
#include "machine/run_time_error.h"
#include "program/questions/byte_sources.h"
#include "program/questions/question_loader.h"
#include "support/run_program.h"

namespace tfquiz {
namespace {

using testing::FailingAfterSource;
using testing::MemorySource;

// Shift-JIS bytes used in the fixtures.
#define IDEOGRAPHIC_SPACE "\x81\x40"
// These are macros, not constants, so that they join with neighbouring string literals inside the
// table rows. Each literal closes after its last hex escape, so a following letter or digit cannot
// be drawn into the escape.
#define CIRCLE "\x81\x9B"
#define CROSS "\x81\x7E"
// As an answer this one counts as the digit 2, while the circle and the cross load as 0; the rows
// circle_and_cross and full_width_two hold the two results side by side.
#define FULL_WIDTH_TWO "\x82\x51"
#define HIRAGANA_A "\x82\xA0"
// Followed by 0x40 it gives the bytes 81 81 40. The last two look like an ideographic space, but
// the middle 81 belongs to this character, so trimming that looks only at the final two bytes
// would cut a character in half.
#define EQUALS_SIGN "\x81\x81"  // ＝: its second byte lies in the lead-byte range

// No row expects 99 as a freshly loaded answer, so finding it in an entry proves that the load did
// not write that answer.
constexpr int16_t kOldAnswer = 99;
// Larger than the number of questions in any row of kCases, so it cannot be mistaken for a count
// that a load has just stored.
constexpr int16_t kOldCount = 777;
// The number is part of the text, so an entry that was moved or overwritten by its neighbour shows
// up as well as one that was changed.
std::string OldText(int number) { return "old" + std::to_string(number); }

struct Question {
  std::string text;
  // Holds kOldAnswer where the text was stored but its answer was not. For "a,1\r\nb,40000\r\n"
  // the second question is listed as b with 99: the text is in place before the answer overflows.
  int16_t answer;
};

// One input and the whole state expected after it. With an error, questions still lists what was
// written before the failure, although the count must then stay at its old value.
struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<Question> questions;                     // entries 1.. as the load leaves them
  // nullopt and an empty string differ. nullopt says that the next text keeps its earlier value;
  // "" says that the load overwrote it with an empty text, as the second line end in "a,1\r\n\r\n"
  // does.
  std::optional<std::string> dangling = std::nullopt;  // the text behind the last question, if any
  int16_t error = 0;                                   // run-time error expected, 0 for none
};

// How the entries of the earlier bank came to be.
enum class Earlier : uint8_t {
  kAssigned,  // assigned one by one: each text holds its own bytes
  kLoaded,    // read by the loader: the texts view the block it read
};

// A bank that an earlier load has filled, so that every entry a load must not touch
// can be seen to keep its value; blockBytes: the loader's blocks (0 for the program's).
std::unique_ptr<QuestionBank> EarlierBank(Earlier earlier = Earlier::kAssigned,
                                          size_t blockBytes = 0) {
  // Allocated on the heap and returned by pointer, so that the texts of a loaded bank and the
  // blocks they view stay where they are when the bank is handed over.
  auto bank = std::make_unique<QuestionBank>();
  // Fills every entry through the loader itself, with lines such as "old1,99". A block size given
  // here should be the one the test loads with afterwards, so that the second load meets blocks of
  // its own size.
  if (earlier == Earlier::kLoaded) {
    std::string file;
    for (int number = 1; number <= kMaxQuestions; ++number) {
      file += OldText(number) + "," + std::to_string(kOldAnswer) + "\r\n";
    }
    MemorySource source(file);
    if (blockBytes != 0) {
      LoadQuestionsInBlocksOf(blockBytes, source, *bank, bank->count);
    } else {
      LoadQuestionsFrom(source, *bank, bank->count);
    }
  }
  // A loaded bank must not have its texts assigned here: that would replace the views into the
  // blocks with texts that own their bytes, and the reuse of blocks would go untested.
  for (int number = 1; number <= kMaxQuestions; ++number) {
    if (earlier == Earlier::kAssigned) bank->texts[number] = OldText(number);
    bank->answers[number] = kOldAnswer;
  }
  bank->count = kOldCount;
  return bank;
}

// The string constructor repeats a single char only; this also repeats two-byte characters such as
// the ideographic space.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Fields pair up by position, not by line. In "one, two,1\r\nb,2\r\n" the text "one" takes " two"
// as its answer, which is 0, then "1" takes "b", and "2" is left dangling. Where a hex digit would
// follow a hex escape the literal is split, as in "\x1A" "a", or the escape would swallow it. Rows
// with a NUL pass an explicit length, since a plain literal would end at it. Names become part of
// test names: keep them unique, and use only letters, digits and underscores.
const std::vector<LoadCase> kCases = {
    // Where the data end.
    {"empty_file", "", {}},
    {"ctrl_z_first",
     "\x1A"
     "a,1\r\n",
     {}},
    {"ctrl_z_in_the_middle",
     "a,1\r\n\x1A"
     "b,2\r\n",
     {{"a", 1}}},
    {"ctrl_z_inside_a_text",
     "a,1\r\nb\x1A"
     "c,2\r\n",
     {{"a", 1}},
     "b"},
    {"ctrl_z_inside_an_answer",
     "a,1\x1A"
     "2\r\n",
     {{"a", 1}}},
    {"one_question", "a,1\r\n", {{"a", 1}}},
    {"last_answer_without_line_end", "a,1\r\nb,2", {{"a", 1}, {"b", 2}}},
    {"last_text_without_answer", "a,1\r\nb\r\n", {{"a", 1}}, "b"},
    {"last_text_without_line_end", "a,1\r\nb", {{"a", 1}}, "b"},
    {"last_text_behind_a_comma", "a,1\r\nb,", {{"a", 1}}, "b"},
    {"one_blank_line_at_the_end", "a,1\r\n\r\n", {{"a", 1}}, ""},
    {"two_blank_lines_at_the_end", "a,1\r\n\r\n\r\n", {{"a", 1}, {"", 0}}},
    {"spaces_at_the_end", "a,1\r\n  ", {{"a", 1}}, std::nullopt, error::kInputPastEnd},
    {"only_spaces", "   ", {}, std::nullopt, error::kInputPastEnd},
    {"spaces_where_the_answer_is_due",
     "a, ",
     {{"a", kOldAnswer}},
     std::nullopt,
     error::kInputPastEnd},
    {"spaces_behind_the_last_answer", "a,1  \r\nb,2   ", {{"a", 1}, {"b", 2}}},
    {"spaces_behind_an_answer_before_its_line_end", "a,1  \r\nb,2\r\n", {{"a", 1}, {"b", 2}}},

    // Pairing by position.
    {"text_and_answer_on_two_lines", "a\r\n1\r\nb,2\r\n", {{"a", 1}, {"b", 2}}},
    {"blank_line_between_questions",
     "a,1\r\n\r\nb,2\r\nc,1\r\n",
     {{"a", 1}, {"", 0}, {"2", 0}},
     "1"},
    {"blank_line_before_a_number", "a,1\r\n\r\n2,b,1\r\n", {{"a", 1}, {"", 2}, {"b", 1}}},
    {"comma_in_a_plain_text", "one, two,1\r\nb,2\r\n", {{"one", 0}, {"1", 0}}, "2"},
    {"empty_answer_field", "a,\r\nb,2\r\n", {{"a", 0}, {"b", 2}}},
    {"answer_then_space_then_bytes", "a,1 b,2\r\n", {{"a", 1}, {"b", 2}}},
    {"answer_then_space_then_text_to_the_end", "a,1 x\r\n", {{"a", 1}}, "x"},
    {"answer_spaces_then_comma", "a,1  ,b,2", {{"a", 1}, {"b", 2}}},
    {"cr_alone_ends_lines", "a,1\rb,2\r", {{"a", 1}, {"b", 2}}},

    // Answer fields.
    {"circle_and_cross", "a," CIRCLE "\r\nb," CROSS "\r\n", {{"a", 0}, {"b", 0}}},
    {"full_width_two", "a," FULL_WIDTH_TWO "\r\n", {{"a", 2}}},
    {"one_and_a_half", "a,1.5\r\n", {{"a", 2}}},
    {"two_and_a_half", "a,2.5\r\n", {{"a", 2}}},
    {"minus_one", "a,-1\r\n", {{"a", -1}}},
    {"any_other_value_is_kept", "a,7\r\n", {{"a", 7}}},
    {"spaces_in_front_of_the_answer", "a,   2\r\n", {{"a", 2}}},
    {"forty_thousand",
     "a,1\r\nb,40000\r\n",
     {{"a", 1}, {"b", kOldAnswer}},
     std::nullopt,
     error::kOverflow},
    {"broken_type_mark", "a,1.5%\r\n", {{"a", kOldAnswer}}, std::nullopt, error::kTypeMismatch},
    {"lf_stays_in_an_answer", "a,1\n2,b,1", {{"a", 12}, {"b", 1}}},
    {"cr_behind_lf_in_an_answer_is_dropped", "a,1\n\r2\r\n", {{"a", 12}}},
    {"nul_in_an_answer", std::string("a,\0001\0\r\n", 7), {{"a", 1}}},
    {"double_quote_in_an_answer", "a,\"2\"\r\n", {{"a", 0}}},
    {"answer_ends_in_a_lead_byte", "a,1\x82\r\nb,2", {{"a", 1}, {"b", 2}}},
    {"ideographic_space_in_an_answer", "a,1" IDEOGRAPHIC_SPACE "2\r\n", {{"a", 12}}},

    // Line ends and dropped bytes in texts.
    {"lf_only_lines_run_together", "a,1\nb,2\n", {{"a", 1}}, "2"},
    {"lf_inside_a_text", "a\nb,1\r\n", {{"ab", 1}}},
    {"cr_behind_a_dropped_lf", "a\n\rb,1\r\n", {{"ab", 1}}},
    {"second_cr_behind_a_dropped_lf_ends", "a\n\r\rb,1\r\n", {{"a", 0}}, "1"},
    {"nul_in_a_text", std::string("a\0b,1\r\n", 7), {{"ab", 1}}},
    {"nul_in_a_quoted_text", std::string("\"a\0b\",1\r\n", 9), {{"ab", 1}}},

    // The quoted form.
    {"quoted_comma", "\"a,b\",2\r\n", {{"a,b", 2}}},
    {"quoted_over_two_lines", "\"line1\r\nline2\",1\r\n", {{"line1\r\nline2", 1}}},
    {"quoted_keeps_blanks",
     "\" a" IDEOGRAPHIC_SPACE "\t \",1\r\n",
     {{" a" IDEOGRAPHIC_SPACE "\t ", 1}}},
    {"spaces_before_the_quote", "   \"a,b\",1\r\n", {{"a,b", 1}}},
    {"spaces_then_line_end_behind_the_quote", "\"a\"   \r\n1\r\n", {{"a", 1}}},
    {"spaces_then_comma_behind_the_quote", "\"a\"  ,1\r\n", {{"a", 1}}},
    {"byte_behind_the_quote_begins_the_next_field", "\"a\"x,1\r\n", {{"a", 0}}, "1"},
    {"unclosed_quote", "a,1\r\n\"b,c\r\n", {{"a", 1}}, "b,c\r\n"},
    {"empty_quotes", "\"\",1\r\n", {{"", 1}}},
    {"quote_inside_a_plain_text", "ab\"c\",1\r\n", {{"ab\"c\"", 1}}},

    // Trimming of plain texts.
    {"plain_trimming",
     "  \t" IDEOGRAPHIC_SPACE "a b" IDEOGRAPHIC_SPACE " \t " IDEOGRAPHIC_SPACE ",1\r\n",
     {{"a b" IDEOGRAPHIC_SPACE " \t", 1}}},
    {"only_blanks", "\t" IDEOGRAPHIC_SPACE " ,1\r\n", {{"", 1}}},
    {"ideographic_space_pattern_inside_a_character",
     "x" EQUALS_SIGN "\x40,1\r\n",
     {{"x" EQUALS_SIGN "\x40", 1}}},
    {"ideographic_space_behind_a_character",
     HIRAGANA_A IDEOGRAPHIC_SPACE ",1\r\n",
     {{HIRAGANA_A, 1}}},
    {"ideographic_space_split_by_a_dropped_lf", "a\x81\n\x40,1\r\n", {{"a", 1}}},
    {"text_ends_in_a_lead_byte", "a\x82,1\r\n", {{"a\x82", 1}}},
    {"text_is_a_lead_byte", "\x81,1\r\n", {{"\x81", 1}}},
    {"lead_byte_then_space", "a\x81 ,1\r\n", {{"a\x81", 1}}},

    // A tab or an ideographic space before a quote: the plain form, the quote dropped.
    {"tab_before_a_quote", "\t\"a,b\",1\r\n", {{"a", 0}}, "1"},
    {"ideographic_space_before_a_quote", IDEOGRAPHIC_SPACE "\"a\"x,1\r\n", {{"a", 1}}},
    {"tab_before_an_unclosed_quote", "\t\" a ,1\r\n", {{" a ", 1}}},

    // Long texts.
    {"text_of_300_bytes", std::string(300, 'x') + ",1\r\n", {{std::string(300, 'x'), 1}}},
    {"text_of_32767_bytes", std::string(32767, 'x') + ",1\r\n", {{std::string(32767, 'x'), 1}}},
    {"text_of_32768_bytes",
     "a,1\r\n" + std::string(32768, 'x') + ",1\r\n",
     {{"a", 1}},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"quoted_text_of_32768_bytes",
     "\"" + std::string(32768, 'x') + "\",1\r\n",
     {},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"quoted_text_of_32767_bytes",
     "\"" + std::string(32767, 'x') + "\",1\r\n",
     {{std::string(32767, 'x'), 1}}},
    {"leading_blanks_do_not_count",
     std::string(5000, '\t') + std::string(32767, 'x') + ",2\r\n",
     {{std::string(32767, 'x'), 2}}},
    {"trailing_spaces_do_not_count",
     std::string(32767, 'x') + std::string(5000, ' ') + Repeat(IDEOGRAPHIC_SPACE, 100) + ",2\r\n",
     {{std::string(32767, 'x'), 2}}},
    {"character_behind_trailing_spaces_counts",
     std::string(32760, 'x') + std::string(100, ' ') + "y,2\r\n",
     {},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"tab_at_the_end_counts",
     std::string(32767, 'x') + "\t,2\r\n",
     {},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"ideographic_space_across_the_limit",
     std::string(32766, 'x') + IDEOGRAPHIC_SPACE IDEOGRAPHIC_SPACE ",2\r\n",
     {{std::string(32766, 'x'), 2}}},
    {"double_byte_character_across_the_limit",
     std::string(32766, 'x') + HIRAGANA_A ",2\r\n",
     {},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"lead_byte_at_the_limit",
     std::string(32766, 'x') + "\x82"
                               "   ,2\r\n",
     {{std::string(32766, 'x') + "\x82", 2}}},
    {"lead_byte_past_the_limit",
     std::string(32767, 'x') + " \x82,2\r\n",
     {},
     std::nullopt,
     error::kIllegalFunctionCall},
    {"trailing_blanks_before_the_limit_are_still_trimmed",
     std::string(30000, 'x') + std::string(2767, ' ') + std::string(3000, ' ') + ",2\r\n",
     {{std::string(30000, 'x'), 2}}},
};

struct LoadCaseWithChunk {
  // Points into kCases, which is const, so its elements do not move. The parameter stays cheap to
  // copy even for rows of more than 32,000 bytes.
  const LoadCase* loadCase;
  size_t chunkBytes;
  // The file's size told ahead (so it is read into a buffer of that size) over a bank
  // whose texts an earlier load read.
  bool sizeKnownOverLoadedBank = false;
  // Blocks this small (0 for the program's) over a bank loaded in them: the ends of
  // blocks fall inside texts, and the load reads into the blocks of the earlier one.
  size_t blockBytes = 0;
};

// GoogleTest finds this through the namespace of its argument and uses it when it prints the
// parameter of a test; without it a failure would show the raw bytes of the struct.
void PrintTo(const LoadCaseWithChunk& c, std::ostream* os) {
  *os << c.loadCase->name << " in reads of " << c.chunkBytes << " bytes"
      << (c.sizeKnownOverLoadedBank ? ", its size known, over a loaded bank" : "");
  if (c.blockBytes != 0) *os << ", in blocks of " << c.blockBytes << " bytes over a loaded bank";
}

// The TEST_P cases are registered under Files/LoaderTest. The plain TEST(LoaderTest, ...) cases
// further down share only the name: they do not use this fixture and have no parameter.
class LoaderTest : public ::testing::TestWithParam<LoadCaseWithChunk> {};

TEST_P(LoaderTest, LoadsTheBytesAsTheMachineDoes) {
  const LoadCase& c = *GetParam().loadCase;
  const bool sizeKnown = GetParam().sizeKnownOverLoadedBank;
  const size_t blockBytes = GetParam().blockBytes;
  // A hint of 0 is the default of the source and stands for no size told. The empty fixture
  // therefore passes 0 even in the run with the size known.
  MemorySource source(c.bytes, GetParam().chunkBytes, sizeKnown ? c.bytes.size() : 0);
  // Both special modes need a bank whose texts view blocks, because they test reading into blocks
  // that an earlier load left. The other runs start from texts that own their bytes.
  auto bank =
      EarlierBank(sizeKnown || blockBytes != 0 ? Earlier::kLoaded : Earlier::kAssigned, blockBytes);
  // Kept apart from bank->count, since the loader writes the count through the reference it is
  // given. It starts at the old value so that an untouched count can be told from one set to 0.
  int16_t count = kOldCount;
  int16_t raised = 0;
  try {
    if (blockBytes != 0) {
      LoadQuestionsInBlocksOf(blockBytes, source, *bank, count);
    } else {
      LoadQuestionsFrom(source, *bank, count);
    }
  } catch (const RunTimeError& failure) {
    raised = failure.number();
  }
  // A fatal check: with the wrong error, or none, the comparisons of entries below would only add
  // noise. An exception of another type is not caught above and fails the test by itself.
  ASSERT_EQ(raised, c.error);
  // A dangling text is not counted: "a,1\r\nb" gives 1. After an error the list may hold entries,
  // yet the count must still be 777.
  const int expectedCount = c.error != 0 ? kOldCount : static_cast<int>(c.questions.size());
  EXPECT_EQ(count, expectedCount);
  for (size_t i = 0; i < c.questions.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    EXPECT_EQ(bank->texts[number], c.questions[i].text) << "text " << number;
    EXPECT_EQ(bank->answers[number], c.questions[i].answer) << "answer " << number;
  }
  // The first entry without a complete question. For "a,1\r\nb" it is 2: text 2 must be "b",
  // answer 2 still 99 and text 3 still "old3".
  const int next = static_cast<int>(c.questions.size()) + 1;
  EXPECT_EQ(bank->texts[next], c.dangling.value_or(OldText(next))) << "text " << next;
  EXPECT_EQ(bank->answers[next], kOldAnswer) << "answer " << next;
  EXPECT_EQ(bank->texts[next + 1], OldText(next + 1)) << "text " << next + 1;
  // Stops at the first wrong text, as a fault that spoils the rest of the bank would otherwise
  // print a message for each entry up to kMaxQuestions.
  for (int number = next + 2; number <= kMaxQuestions; ++number) {
    if (bank->texts[number] != OldText(number)) {
      ADD_FAILURE() << "text " << number << " is " << bank->texts[number];
      break;
    }
  }
}

// Gives eight runs for each row: three read sizes over assigned texts, one with the size known,
// and two block sizes with two read sizes each.
std::vector<LoadCaseWithChunk> AllCasesInChunks() {
  std::vector<LoadCaseWithChunk> cases;
  for (const LoadCase& c : kCases) {
    // Chunks of 1 and 3 bytes put a buffer boundary at every place in a short fixture.
    for (const size_t chunk : {size_t{1}, size_t{3}, SIZE_MAX}) cases.push_back({&c, chunk});
    cases.push_back({&c, SIZE_MAX, true});
    // With blocks of 16 or 100 bytes the long rows hold texts many times larger than a block,
    // while the short rows fit several fields into one. Both kinds go through the same checks as
    // in the normal runs.
    for (const size_t block : {size_t{16}, size_t{100}}) {
      cases.push_back({&c, 3, false, block});
      cases.push_back({&c, SIZE_MAX, false, block});
    }
  }
  return cases;
}

// The generated names must be unique, so everything that tells two runs of a row apart goes into
// them, for example ctrl_z_first_in_3_byte_reads_in_blocks_of_16. A new member of the parameter
// struct that varies has to be added here too.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderTest, ::testing::ValuesIn(AllCasesInChunks()), [](const auto& testInfo) {
      const size_t chunk = testInfo.param.chunkBytes;
      return std::string(testInfo.param.loadCase->name) + "_in_" +
             (chunk == SIZE_MAX ? std::string("one_read") : std::to_string(chunk) + "_byte_reads") +
             (testInfo.param.sizeKnownOverLoadedBank ? "_size_known_over_a_loaded_bank" : "") +
             (testInfo.param.blockBytes != 0
                  ? "_in_blocks_of_" + std::to_string(testInfo.param.blockBytes)
                  : std::string());
    });

// Odd numbers get answer 2 and even ones answer 1, so question 1 is "q1,2" and question 1000 is
// "q1000,1". The alternation lets a shift by one entry show in the answers.
std::string Questions(int first, int last) {
  std::string bytes;
  for (int number = first; number <= last; ++number) {
    bytes += "q" + std::to_string(number) + "," + std::to_string(number % 2 + 1) + "\r\n";
  }
  return bytes;
}

TEST(LoaderLimitTest, StopsAfterTheThousandthQuestion) {
  // Behind question 1000 stand a text that would be too long and spaces that would be
  // input past the end: neither is read.
  for (const std::string& tail :
       {Questions(1001, 1200), std::string(40000, 'x') + ",1\r\n", std::string("   ")}) {
    MemorySource source(Questions(1, 1000) + tail);
    auto bank = EarlierBank();
    int16_t count = 0;
    // Not wrapped in a try block on purpose of the check: if the loader looked at the tail as a
    // field, the overlong text or the lone spaces would raise an error, which would escape and
    // fail the test.
    LoadQuestionsFrom(source, *bank, count);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(bank->texts[1000], "q1000");
    EXPECT_EQ(bank->answers[1000], 1);
    EXPECT_EQ(bank->texts[1], "q1");
    EXPECT_EQ(bank->answers[1], 2);
  }
}

// Here the end of the data and the full bank fall together, so neither condition may turn the last
// question into an error or drop it.
TEST(LoaderLimitTest, ExactlyAThousandQuestions) {
  MemorySource source(Questions(1, 1000));
  auto bank = EarlierBank();
  int16_t count = 0;
  LoadQuestionsFrom(source, *bank, count);
  EXPECT_EQ(count, 1000);
}

TEST(LoaderTest, EntriesOfAnEarlierLoadStayBehindTheNewOnes) {
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  MemorySource first("a,1\r\nb,2\r\nc,1\r\n");
  LoadQuestionsFrom(first, *bank, count);
  ASSERT_EQ(count, 3);
  MemorySource second("x,2\r\ny");
  LoadQuestionsFrom(second, *bank, count);
  // Only the pair x,2 counts. The text y is stored in entry 2 all the same, next to an answer that
  // belongs to the text it replaced.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bank->texts[1], "x");
  EXPECT_EQ(bank->answers[1], 2);
  EXPECT_EQ(bank->texts[2], "y");  // the text without an answer
  EXPECT_EQ(bank->answers[2], 2);  // from the first load
  EXPECT_EQ(bank->texts[3], "c");
  EXPECT_EQ(bank->answers[3], 1);
}

TEST(LoaderTest, TextsOfEarlierLoadsOutliveTheBytesTheyWereReadInto) {
  // Each load reads into the bytes of the one before it where it can: a text that no
  // later load reached must not change with them.
  auto bank = std::make_unique<QuestionBank>();
  // The entries go from a b c d to x b c d, then to p q r... d. The failing load puts s into entry
  // 1 before it throws, and the fifth replaces that with t. What remains comes from three
  // different loads: t from the fifth, q and the run of r from the third, d from the first.
  int16_t count = 0;
  MemorySource first("a,1\r\nb,2\r\nc,1\r\nd,2\r\n");
  LoadQuestionsFrom(first, *bank, count);
  MemorySource second("x,2\r\n");
  LoadQuestionsFrom(second, *bank, count);
  MemorySource third("p,1\r\nq,2\r\nrrrrrrrrrrrrrrrrrrrr");
  LoadQuestionsFrom(third, *bank, count);
  MemorySource failing("s,1\r\n    ");
  EXPECT_THROW(LoadQuestionsFrom(failing, *bank, count), RunTimeError);
  MemorySource fifth("t,2\r\n");
  LoadQuestionsFrom(fifth, *bank, count);
  EXPECT_EQ(count, 1);
  const std::vector<std::string> expected = {"t", "q", "rrrrrrrrrrrrrrrrrrrr", "d"};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(bank->texts[i + 1], expected[i]) << "text " << i + 1;
  }
}

// At every read, the bytes that the bank's blocks hold, spares included: all the
// memory a load has taken for texts.
class MeasuringSource : public MemorySource {
 public:
  MeasuringSource(std::string_view bytes, size_t chunkBytes, size_t sizeHint,
                  const QuestionBank& bank)
      : MemorySource(bytes, chunkBytes, sizeHint), bank_(bank) {}

  size_t Read(uint8_t* buffer, size_t size) override {
    // Sampled on entry to each read, so memory taken after the last read is not seen here. The
    // tests therefore call HeldBytes once more when the load has returned.
    mostHeld = std::max(mostHeld, HeldBytes(bank_));
    return MemorySource::Read(buffer, size);
  }

  // Adds up capacities, not the bytes in use, so a nearly empty block counts in full. It is static
  // so that a bank can be measured without a source.
  static size_t HeldBytes(const QuestionBank& bank) {
    size_t held = 0;
    for (const TextBlock& block : bank.textBlocks) held += block.capacity;
    for (const TextBlock& block : bank.spareBlocks) held += block.capacity;
    return held;
  }

  size_t mostHeld = 0;

 private:
  // A reference, because the bank has to be looked at while the load changes it. The bank must
  // outlive the source.
  const QuestionBank& bank_;
};

TEST(LoaderMemoryTest, ALoadAgainHoldsLittleMoreThanTheFile) {
  // Read in blocks far smaller than the file, as the program's are against the
  // largest: the blocks of the earlier load are read into again as soon as the entries
  // that view them are read anew, and its texts that are not stay whole.
  constexpr size_t kBlockBytes = 4096;
  std::string file;
  std::string half;  // the first 200 questions
  for (int number = 1; number <= 400; ++number) {
    // The letter changes from one question to the next and the number ends the text, so a view
    // into the wrong place or into reused bytes cannot match. Question 400 has 400 % 26 = 10, so
    // it is ninety times k, then 400.
    file +=
        std::string(90, static_cast<char>('a' + number % 26)) + std::to_string(number) + ",1\r\n";
    if (number == 200) half = file;
  }
  struct Case {
    const char* name;
    std::string before;  // loaded after the file, before the load measured
    int16_t beforeError;
    size_t chunkBytes;
    bool sizeKnown;
  };
  // Each case differs in the state the bank is in before the measured load, or in how the file
  // arrives. Appending three spaces to half makes 200 questions load and then raises input past
  // end; forty thousand x with no separator fail before any question is stored.
  const std::vector<Case> cases = {
      {"the same file, its size known", "", 0, SIZE_MAX, true},
      {"the same file, its size not known", "", 0, SIZE_MAX, false},
      {"the same file in reads of 7 bytes", "", 0, 7, false},
      {"after a file of half its questions", half, 0, SIZE_MAX, true},
      {"after a load that failed halfway", half + "   ", error::kInputPastEnd, SIZE_MAX, true},
      {"after a load that failed at its first text", std::string(40000, 'x'),
       error::kIllegalFunctionCall, SIZE_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bank = std::make_unique<QuestionBank>();
    int16_t count = 0;
    MemorySource first(file);
    LoadQuestionsInBlocksOf(kBlockBytes, first, *bank, count);
    if (!c.before.empty()) {
      // The load in between tells its size, whether or not the measured one does.
      MemorySource before(c.before, SIZE_MAX, c.before.size());
      int16_t raised = 0;
      try {
        LoadQuestionsInBlocksOf(kBlockBytes, before, *bank, count);
      } catch (const RunTimeError& failure) {
        raised = failure.number();
      }
      EXPECT_EQ(raised, c.beforeError);
    }
    MeasuringSource again(file, c.chunkBytes, c.sizeKnown ? file.size() : 0, *bank);
    LoadQuestionsInBlocksOf(kBlockBytes, again, *bank, count);
    ASSERT_EQ(count, 400);
    EXPECT_EQ(bank->texts[400], std::string(90, 'a' + 400 % 26) + "400");
    // The file has 38,692 bytes, so the limit is 58,038. Keeping all the old blocks beside a full
    // new copy would take about 77,000 and fail; the half above the file size leaves room for
    // partly used blocks and spares.
    EXPECT_LE(again.mostHeld, file.size() * 3 / 2);
    EXPECT_LE(MeasuringSource::HeldBytes(*bank), file.size() * 3 / 2);
  }
}

TEST(LoaderMemoryTest, LoadsOfEverFewerQuestionsLeaveNoBlocksBehind) {
  // Each load leaves the entries past its last to the one before, and so part of a
  // block that the one before read: those parts must not pile up.
  constexpr size_t kBlockBytes = 4096;
  // The letter names the load and the digits name the entry, so a text tells which load wrote it.
  const auto text = [](int load, int number) {
    return std::string(90, static_cast<char>('a' + load % 26)) + std::to_string(number);
  };
  const auto file = [&](int load) {
    std::string bytes;
    for (int number = 1; number <= load; ++number) bytes += text(load, number) + ",1\r\n";
    return bytes;
  };
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  const std::string largest = file(400);
  // Entry k is written by the loads 400 down to k and by none after that, so at the end it must
  // hold the text of load k. That is why the check below passes the same number twice.
  for (int load = 400; load >= 1; --load) {
    MemorySource source(file(load), SIZE_MAX, file(load).size());
    LoadQuestionsInBlocksOf(kBlockBytes, source, *bank, count);
    ASSERT_EQ(count, load);
  }
  for (int number = 1; number <= 400; ++number) {
    ASSERT_EQ(bank->texts[number], text(number, number)) << "text " << number;
  }
  // The 400 texts left come from 400 different loads. If each kept a block of 4,096 bytes alive,
  // that would be over 1.6 million bytes, against a limit of 58,038.
  EXPECT_LE(MeasuringSource::HeldBytes(*bank), largest.size() * 3 / 2);
}

TEST(LoaderTest, NothingBehindCtrlZIsRead) {
  // The source fails if it is asked for anything after the chunk holding the 0x1A.
  FailingAfterSource source("a,1\r\n\x1A", 1, error::kDeviceIoError);
  auto bank = EarlierBank();
  int16_t count = 0;
  // The source holds six bytes and gives one per read. The sixth is the 0x1A, and a seventh read
  // would raise the device error out of this call.
  LoadQuestionsFrom(source, *bank, count);
  EXPECT_EQ(count, 1);
}

TEST(LoaderTest, DiskErrorsReachTheCallerAndLeaveTheCount) {
  for (const int16_t number :
       {error::kDeviceIoError, error::kDiskNotReady, error::kDiskMediaError}) {
    // Ten bytes in reads of at most four: the error comes only when the loader asks for more after
    // the last byte. By then question 1 is in the bank, where it must stay, as nothing is rolled
    // back.
    FailingAfterSource source("a,1\r\nb,2\r\n", 4, number);
    auto bank = EarlierBank();
    int16_t count = kOldCount;
    try {
      LoadQuestionsFrom(source, *bank, count);
      // ADD_FAILURE only records the failure and does not throw, so the checks after the try block
      // still run. The try form is used because the error number has to be compared, not just the
      // type.
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& failure) {
      EXPECT_EQ(failure.number(), number);
    }
    EXPECT_EQ(count, kOldCount);
    EXPECT_EQ(bank->texts[1], "a");
  }
}

// Throws from Read to imitate an allocation that fails during a load. SizeHint is left to the base
// class.
class ExhaustedSource : public DosFile {
 public:
  size_t Read(uint8_t*, size_t) override { throw std::bad_alloc(); }
};

TEST(LoaderTest, RunningOutOfMemoryIsOutOfStringSpace) {
  ExhaustedSource source;
  auto bank = EarlierBank();
  int16_t count = kOldCount;
  try {
    // The loader has to turn std::bad_alloc into a RunTimeError. If it let the exception through,
    // the handler below would not match and the test would fail.
    LoadQuestionsFrom(source, *bank, count);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& failure) {
    EXPECT_EQ(failure.number(), error::kOutOfStringSpace);
  }
  EXPECT_EQ(count, kOldCount);
}

// Writes each event as a word ended by a space, in the order of the calls: T or A with question
// and offset at a field's start, then text with q for quoted or p for plain and the number of its
// end, or answer with the kept bytes in brackets and the full byte count.
class RecordingObserver : public LoadObserver {
 public:
  void OnFieldStart(int questionNumber, FieldKind kind, size_t byteOffset) override {
    log += (kind == FieldKind::kText ? "T" : "A") + std::to_string(questionNumber) + "@" +
           std::to_string(byteOffset) + " ";
  }
  void OnTextField(int questionNumber, const TextFieldInfo& info) override {
    log += "text" + std::to_string(questionNumber) + (info.quoted ? "q" : "p") +
           std::to_string(static_cast<int>(info.end)) + " ";
  }
  void OnAnswerField(int questionNumber, const AnswerFieldInfo& info) override {
    log += "answer" + std::to_string(questionNumber) + "[" + std::string(info.leadingBytes) + "]" +
           std::to_string(info.byteCount) + " ";
  }
  void OnQuestionLimit() override { log += "limit"; }
  std::string log;
};

TEST(LoaderObserverTest, HearsEveryField) {
  MemorySource source("\"a\",1\r\nb,\x82\x51 x\r\ntail");
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  RecordingObserver observer;
  LoadQuestionsFrom(source, *bank, count, observer);
  // The space behind the two-byte answer ends that field, so x at offset 12 starts text 3, and
  // tail becomes its answer with value 0. That makes three whole questions. In the log the texts
  // ended by a comma show end 0, and x, ended by a line end, shows 1.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(observer.log,
            "T1@0 text1q0 A1@4 answer1[1]1 T2@7 text2p0 A2@9 answer2[\x82\x51]2 T3@12 text3p1 "
            "A3@15 answer3[tail]4 ");
}

// Where each field begins, in bytes of the file, however the file comes in pieces and
// however far the texts kept in the buffer are from where the reading is.
TEST(LoaderObserverTest, HearsWhereEachFieldBegins) {
  std::string file;
  std::string expected;
  for (int number = 1; number <= 900; ++number) {
    // A text starts at its leading spaces and an answer right behind the comma. Question 1 begins
    // at 0 and has 2 spaces, 60 letters and a comma, so its answer begins at 63; with "2\r\n"
    // behind it, question 2 begins at 66.
    expected += "T" + std::to_string(number) + "@" + std::to_string(file.size()) + " ";
    file += "  " + std::string(static_cast<size_t>(number % 7) * 60, 'q') + ",";
    expected += "A" + std::to_string(number) + "@" + std::to_string(file.size()) + " ";
    // The spaces around the 1 test both sides: the one in front belongs to the answer field, and
    // the one behind, together with the line end, must not start a field of its own.
    file += number % 3 == 0 ? " 1 \r\n" : "2\r\n";
  }
  for (const size_t chunkBytes : {size_t{SIZE_MAX}, size_t{7}, size_t{4096}}) {
    MemorySource source(file, chunkBytes);
    auto bank = std::make_unique<QuestionBank>();
    int16_t count = 0;
    RecordingObserver observer;
    LoadQuestionsFrom(source, *bank, count, observer);
    ASSERT_EQ(count, 900);
    std::string starts;
    std::istringstream words(observer.log);
    for (std::string word; words >> word;) {
      // Only the start events contain an @; the words about the content of the fields are dropped,
      // so this test does not depend on them.
      if (word.find('@') != std::string::npos) starts += word + " ";
    }
    EXPECT_EQ(starts, expected) << "in pieces of " << chunkBytes;
  }
}

TEST(LoaderObserverTest, KeepsOnlyTheStartOfALongAnswer) {
  const std::string answer = "1" + std::string(100000, 'z');
  MemorySource source("a," + answer + "\r\n");
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  RecordingObserver observer;
  LoadQuestionsFrom(source, *bank, count, observer);
  EXPECT_EQ(bank->answers[1], 1);
  // The bracket right behind the kept part proves that nothing more was kept, while 100001 shows
  // that the whole field was still counted: one digit and 100,000 letters.
  EXPECT_NE(observer.log.find("[" + answer.substr(0, AnswerFieldInfo::kKeptBytes) + "]100001 "),
            std::string::npos);
}

TEST(LoaderObserverTest, HearsThatTheBankIsFull) {
  // One question more than fits, so data are left over when the bank is full.
  MemorySource source(Questions(1, 1001));
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  RecordingObserver observer;
  LoadQuestionsFrom(source, *bank, count, observer);
  EXPECT_EQ(count, 1000);
  EXPECT_NE(observer.log.find("limit"), std::string::npos);
}

// "a,1", then tabs by the megabyte, then "2": made up as it is read.
class LongAnswerSource : public DosFile {
 public:
  // The four extra bytes are "a,1" in front and the closing 2.
  explicit LongAnswerSource(size_t tabCount) : totalBytes_(tabCount + 4) {}
  size_t Read(uint8_t* buffer, size_t size) override {
    size_t count = 0;
    for (; count < size && position_ < totalBytes_; ++count, ++position_) {
      if (position_ < 3) {
        buffer[count] = static_cast<uint8_t>("a,1"[position_]);
      } else if (position_ + 1 == totalBytes_) {
        buffer[count] = '2';
      } else {
        // At least 1 here: the loop condition leaves room in the buffer, and the branch above has
        // taken the last position. So tabs - 1 cannot wrap around.
        const size_t tabs = std::min(size - count, totalBytes_ - 1 - position_);
        std::memset(buffer + count, '\t', tabs);
        // One less than was written, because the loop header adds the last one to both counters. A
        // first read of 10 bytes puts 7 tabs behind "a,1", moves both from 3 to 9, and the header
        // makes them 10.
        count += tabs - 1;
        position_ += tabs - 1;
      }
    }
    return count;
  }

 private:
  size_t totalBytes_;
  size_t position_ = 0;
};

TEST(LoaderTest, AnswerFieldsOfAnyLengthAreNotHeldInMemory) {
  // Tabs between two digits join them, however many there are.
  LongAnswerSource source(size_t{64} << 20);
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  LoadQuestionsFrom(source, *bank, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bank->answers[1], 12);
}

// Through the DOS file service, as the main loop loads.
int OpenDescriptorCount() {
  // Linux only. The iterator's own open directory is listed as well, so the number is good only
  // for comparing two calls, in which that entry cancels out.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++entries;
  }
  return entries;
}

struct FileCase {
  const char* name;
  std::string bytes;
  int16_t error;
  int16_t count;
};

TEST(LoadQuestionsTest, ReadsADosFileAndClosesItOnEveryWayOut) {
  const std::vector<FileCase> cases = {
      {"loads", "a,1\r\nb,2\r\n", 0, 2},
      {"input past end", "a,1\r\n  ", error::kInputPastEnd, kOldCount},
      {"text too long", std::string(40000, 'x') + ",1", error::kIllegalFunctionCall, kOldCount},
      {"overflow", "a,99999", error::kOverflow, kOldCount},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    tfquiz::testing::TemporaryDirectory directory;
    // Written in upper case and opened below as tf.qst, so the load also depends on the file
    // service matching names without regard to case.
    directory.Write("TF.QST", c.bytes);
    HostFileSystem files;
    files.Mount('A', directory.path().string());
    auto bank = EarlierBank();
    int16_t count = kOldCount;
    // Taken after the mount and the building of the bank, so a difference at the end can come only
    // from the load.
    const int descriptorsBefore = OpenDescriptorCount();
    int16_t raised = 0;
    try {
      LoadQuestions(files, "A:\\tf.qst", *bank, count);
    } catch (const RunTimeError& failure) {
      raised = failure.number();
    }
    EXPECT_EQ(raised, c.error);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
  }
}

TEST(LoadQuestionsTest, OpeningErrorsComeFromTheFileService) {
  tfquiz::testing::TemporaryDirectory directory;
  HostFileSystem files;
  files.Mount('A', directory.path().string());
  // The mounted directory is empty: a missing file in it, an empty name and a missing directory
  // must each give their own error number, and all of them before the count is touched.
  const std::vector<std::pair<std::string, int16_t>> cases = {
      {"A:\\MISSING.QST", error::kFileNotFound},
      {"", error::kBadFileNameOrNumber},
      {"A:\\NODIR\\TF.QST", error::kPathNotFound},
  };
  for (const auto& [path, number] : cases) {
    auto bank = EarlierBank();
    int16_t count = kOldCount;
    try {
      LoadQuestions(files, path, *bank, count);
      ADD_FAILURE() << path << ": no error";
    } catch (const RunTimeError& failure) {
      EXPECT_EQ(failure.number(), number) << path;
    }
    EXPECT_EQ(count, kOldCount);
  }
}

// The sample question file that comes with the program.
TEST(SampleQuestionFileTest, HoldsTrueAndFalseStatementsThatFitTheScreen) {
  HostFileSystem files;
  files.Mount('D', std::string(TF_SOURCE_DIR) + "/data");
  auto bank = std::make_unique<QuestionBank>();
  int16_t count = 0;
  LoadQuestions(files, "D:\\TF.QST", *bank, count);
  ASSERT_GE(count, 40);
  int trueCount = 0;
  int falseCount = 0;
  int withComma = 0;
  for (int number = 1; number <= count; ++number) {
    const std::string_view text = bank->texts[number];
    EXPECT_FALSE(text.empty()) << number;
    EXPECT_LE(text.size(), 238u) << number;
    EXPECT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << number;
    if (text.find(',') != std::string::npos) ++withComma;
    // Fatal, because the line below counts everything that is not 1 as false.
    ASSERT_TRUE(bank->answers[number] == 1 || bank->answers[number] == 2) << number;
    (bank->answers[number] == 1 ? trueCount : falseCount)++;
  }
  // Integer arithmetic: with 40 questions each kind needs at least 16, which keeps a player from
  // scoring well with one answer throughout.
  EXPECT_GE(trueCount, count * 2 / 5);
  EXPECT_GE(falseCount, count * 2 / 5);
  EXPECT_GE(withComma, 2) << "some texts hold a comma and are quoted";
  // The bank is new, so its texts start out empty, and a text left dangling at the end of the file
  // would show in this entry.
  EXPECT_EQ(bank->texts[count + 1], "") << "no text is left without an answer";
}

}  // namespace
}  // namespace tfquiz

namespace tfquiz {
namespace {

// What a load leaves behind, in a form that two runs can be compared by; the defaulted operator
// compares all four members.
struct Snapshot {
  int16_t error = 0;
  int16_t count = 0;
  std::vector<std::string> texts;
  std::vector<int16_t> answers;
  bool operator==(const Snapshot&) const = default;
};

Snapshot LoadInReadsOf(const std::string& bytes, size_t chunkBytes) {
  MemorySource source(bytes, chunkBytes);
  auto bank = std::make_unique<QuestionBank>();
  Snapshot snapshot;
  try {
    LoadQuestionsFrom(source, *bank, snapshot.count);
  } catch (const RunTimeError& failure) {
    snapshot.error = failure.number();
  }
  // Four entries are enough for the scan inputs: with a comma put into the run, the plain form
  // gives six fields, so three questions, and the fourth entry shows that nothing more was
  // written.
  for (int number = 1; number <= 4; ++number) {
    // Copied into strings that own their bytes, since the bank and its blocks are gone when this
    // function returns.
    snapshot.texts.emplace_back(bank->texts[number]);
    snapshot.answers.push_back(bank->answers[number]);
  }
  return snapshot;
}

// Long runs are scanned many bytes at a time, short ones byte by byte: a separator or
// a dropped byte at any place of a long run must come out as in one-byte reads.
TEST(LoaderScanTest, EverySpecialByteAtEveryPlaceOfALongRun) {
  // The NUL is built with a length, as the literal "\0" would turn into an empty string and test
  // nothing.
  const std::vector<std::string> specials = {
      ",", "\r", "\n", std::string(1, '\0'), "\"", " ", "\r\n", "\n\r", "\x81\x40"};
  for (const std::string& special : specials) {
    // The run has 100 letters, so at least 20 follow the special byte, and the byte meets every
    // offset a scan of many bytes at once might start from.
    for (size_t place = 0; place < 80; ++place) {
      for (const std::string& start : {std::string(""), std::string("\""), std::string("\t\"")}) {
        std::string run(100, 'a');
        run.replace(place, 0, special);
        // The run stands once as the first text and once in the second question's answer, so both
        // kinds of field are scanned. The three starts choose the plain form, the quoted form, and
        // a quote behind a tab.
        const std::string bytes = start + run + ",1\r\nx," + run + "\r\n";
        SCOPED_TRACE(::testing::PrintToString(bytes));
        // The one-byte load is the yardstick: this proves that both ways agree, while the expected
        // values themselves are pinned by kCases.
        EXPECT_EQ(LoadInReadsOf(bytes, SIZE_MAX), LoadInReadsOf(bytes, 1));
      }
    }
  }
}

}  // namespace
}  // namespace tfquiz
