/*
 * Feeds question files to the checker and compares its status, its listing on standard output and
 * its messages on standard error, word for word in the case table. The table's files are byte
 * strings in memory, passed through CheckBytes; the file tests go through CheckFile, so that
 * faults in opening a path are covered as well. A finding about a question leaves the status at 0
 * and the listing in place, while an error gives status 1 and an empty listing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/question_checker.h"
#include "program/questions/byte_sources.h"
#include "support/run_program.h"

namespace tfquiz {
namespace {

using testing::MemorySource;

// Shift-JIS bytes, while the expected outputs hold the same characters in UTF-8. These are macros
// because only literals join with their neighbours, as in "a," CIRCLE "\r\n"; a constant would
// not.
#define CIRCLE "\x81\x9B"
#define HIRAGANA_A "\x82\xA0"

// Filled by position in CheckBytes and CheckFile. The two strings have the same type, so swapping
// them here would still compile and exchange the two streams.
struct CheckResult {
  int status;
  std::string out;
  std::string err;
};

CheckResult CheckBytes(const std::string& bytes) {
  MemorySource source(bytes);
  std::ostringstream out;
  std::ostringstream err;
  const int status = CheckQuestions(source, out, err);
  return {status, out.str(), err.str()};
}

// Hands over the path unopened, so that a missing file comes back as a status and a message like
// any other error.
CheckResult CheckFile(const std::string& hostPath) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = CheckQuestionFile(hostPath, out, err);
  return {status, out.str(), err.str()};
}

// The piece may be several bytes long: 118 times HIRAGANA_A is 236 bytes of input, and 118 times
// its UTF-8 form is 354 bytes of expected output.
std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct CheckCase {
  const char* name;
  std::string bytes;
  int status;
  std::string out;
  std::string err;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside CheckCase. A
// failure then names the case instead of dumping its bytes, which run to 40000 in one of them.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The area is 78 columns on row 10 and 80 each on rows 11 and 12, 238 together, so 239 single
// bytes are one too many. Defined above kCases, which copies it during initialization in the order
// of this file.
const std::string kTooLongWarning =
    "question 1: the text (239 bytes) runs into row 13, where the prompt overwrites it; the "
    "question area holds 238 columns\n";

// A listed row is number, answer and text; a text left without an answer gets dashes and is not
// counted. In "one, two,1" the fields are one, two and 1: "one" is paired with "two", which reads
// as 0, and "1" is left over as a text. The advice differs with the place of the bad answer: on
// the text's own line a comma is blamed, on a later line a missing answer or a blank line. One x
// and 118 double-byte characters are 237 bytes but fill 238 columns, since column 80 of row 10
// stays empty.
const std::vector<CheckCase> kCases = {
    {"clean", "a,1\r\nb,2\r\n", 0, "1\t1\ta\n2\t2\tb\nquestions: 2\n", ""},
    {"texts_as_utf8", HIRAGANA_A ",2\r\n", 0, "1\t2\tあ\nquestions: 1\n", ""},
    {"escapes", "\"x\r\ny\t\\z\x01\",1\r\n", 0, "1\t1\tx\\r\\ny\\t\\\\z\\x01\nquestions: 1\n", ""},
    {"answer_three", "a,3\r\n", 0, "1\t3\ta\nquestions: 1\n",
     "question 1: the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right\n"},
    {"answer_as_circle", "a," CIRCLE "\r\n", 0, "1\t0\ta\nquestions: 1\n",
     "question 1: the answer \"○\" reads as 0, which no key answers right; write 1 for ○ "
     "(true) or 2 for × (false)\n"},
    {"empty_answer", "a,\r\n", 0, "1\t0\ta\nquestions: 1\n",
     "question 1: the answer field is empty, so the answer is 0 and no key answers it right (a "
     "blank line or a missing answer shifts the pairing)\n"},
    {"comma_in_a_plain_text", "one, two,1\r\n", 0, "1\t0\tone\n-\t-\t1\nquestions: 1\n",
     "question 1: the answer field \"two\" is not a number (answer 0): the text probably holds a "
     "comma, which ends it there; put the text in double quotes\n"
     "question 2: the text at the end of the file has no answer, so it is not asked\n"},
    {"blank_line_between_questions", "a,1\r\n\r\nb,2\r\n", 0,
     "1\t1\ta\n2\t0\t\n-\t-\t2\nquestions: 2\n",
     "question 2: the text is empty (a blank line there shifts the pairing of all later fields)\n"
     "question 2: the answer field \"b\" is not a number (answer 0): a line without an answer or "
     "a blank line probably shifts the pairing\n"
     "question 3: the text at the end of the file has no answer, so it is not asked\n"},
    {"line_without_an_answer", "a\r\nb,1\r\nc,2\r\n", 0,
     "1\t0\ta\n2\t0\t1\n-\t-\t2\nquestions: 2\n",
     "question 1: the answer field \"b\" is not a number (answer 0): a line without an answer or "
     "a blank line probably shifts the pairing\n"
     "question 2: the text is only \"1\", which looks like an answer: the fields before it are "
     "probably paired off by one\n"
     "question 2: the answer field \"c\" is not a number (answer 0): a line without an answer or "
     "a blank line probably shifts the pairing\n"
     "question 3: the text at the end of the file has no answer, so it is not asked\n"},
    {"long_answer_field_is_cut_in_the_warning", "a,abcdefghijklmnopqrstuvwxyz\r\n", 0,
     "1\t0\ta\nquestions: 1\n",
     "question 1: the answer field \"abcdefghijklmnopqrstuvwx...\" is not a number (answer 0): "
     "the text probably holds a comma, which ends it there; put the text in double quotes\n"},
    {"text_filling_the_question_area", std::string(238, 'x') + ",1\r\n", 0,
     "1\t1\t" + std::string(238, 'x') + "\nquestions: 1\n", ""},
    {"text_beyond_the_question_area", std::string(239, 'x') + ",1\r\n", 0,
     "1\t1\t" + std::string(239, 'x') + "\nquestions: 1\n", kTooLongWarning},
    {"double_byte_characters_filling_the_area", "x" + Repeat(HIRAGANA_A, 118) + ",1\r\n", 0,
     "1\t1\tx" + Repeat("あ", 118) + "\nquestions: 1\n", ""},
    // The character that would take column 80 of row 10 moves to row 11 whole, so 238
    // bytes do not fit here.
    {"double_byte_character_moving_to_the_next_row", "x" + Repeat(HIRAGANA_A, 118) + "y,1\r\n", 0,
     "1\t1\tx" + Repeat("あ", 118) + "y\nquestions: 1\n",
     "question 1: the text (238 bytes) runs into row 13, where the prompt overwrites it; the "
     "question area holds 238 columns\n"},
    {"invalid_single_byte",
     "a\xFF"
     "b,1\r\n",
     0,
     "1\t1\ta\xEF\xBF\xBD"
     "b\nquestions: 1\n",
     "question 1: the text holds bytes that are not valid Shift-JIS (0xFF at byte 2)\n"},
    {"unassigned_double_byte_code", "a\x85\x40,1\r\n", 0, "1\t1\ta\xEF\xBF\xBD@\nquestions: 1\n",
     "question 1: the text holds bytes that are not valid Shift-JIS (0x85 0x40 at byte 2)\n"},
    {"no_question", "", 0, "questions: 0\n", "the file holds no question\n"},
    {"invalid_bytes_in_the_text_left_at_the_end", "a,1\r\n\xFF", 0,
     "1\t1\ta\n-\t-\t\xEF\xBF\xBD\nquestions: 1\n",
     "question 2: the text at the end of the file has no answer, so it is not asked\n"
     "question 2: the text holds bytes that are not valid Shift-JIS (0xFF at byte 1)\n"},

    // Failures: nothing on standard output, the error and where it struck on standard error.
    {"overflow", "a,40000", 1, "",
     "error 6: overflow (the answer of question 1 is outside -32768 to 32767)\n"},
    {"type_mismatch", "a,1.5%", 1, "",
     "error 13: type mismatch (the type mark of the answer of question 1 does not suit its "
     "number)\n"},
    {"spaces_at_the_end", "a,1\r\n  ", 1, "",
     "error 62: input past end of file (only spaces are left where the text of question 2 would "
     "begin; remove the spaces at the end)\n"},
    {"spaces_where_an_answer_is_due", "a, ", 1, "",
     "error 62: input past end of file (only spaces are left where the answer of question 1 "
     "would begin; remove the spaces at the end)\n"},
    {"text_too_long", std::string(40000, 'x') + ",1\r\n", 1, "",
     "error 5: illegal function call (the text of question 1 is longer than 32767 bytes)\n"},
};

class CheckerTest : public ::testing::TestWithParam<CheckCase> {};

// All three parts are compared even if one differs, so a failing case shows its whole result. For
// the error cases this also proves that no partial listing was written.
TEST_P(CheckerTest, ReportsTheFileToItsAuthor) {
  const CheckCase& c = GetParam();
  const CheckResult result = CheckBytes(c.bytes);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, CheckerTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One question above the limit is enough: the listing has to end with row 1000 and a count of
// 1000, so question 1001 is neither listed nor counted, and the status remains 0.
TEST(CheckerLimitTest, SaysWhenTheFileHoldsMoreThanTheBank) {
  std::string bytes;
  for (int number = 1; number <= 1001; ++number) bytes += "q,1\r\n";
  const CheckResult result = CheckBytes(bytes);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "the file holds more than 1000 questions; the rest is not read\n");
  EXPECT_TRUE(result.out.ends_with("1000\t1\tq\nquestions: 1000\n"));
}

TEST(CheckerFileTest, TheSampleFileLoadsWithoutAWarning) {
  const CheckResult result = CheckFile(std::string(TF_SOURCE_DIR) + "/data/TF.QST");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  std::istringstream lines(result.out);
  std::string line;
  int number = 0;
  // Checks the form of each row rather than its wording, so questions can be added to the sample
  // file without changing this test. On the count line, number still holds that of the last row.
  while (std::getline(lines, line)) {
    if (line.starts_with("questions: ")) {
      EXPECT_EQ(line, "questions: " + std::to_string(number));
      EXPECT_FALSE(std::getline(lines, line)) << "the count is the last line";
      break;
    }
    // number, tab, 1 or 2, tab, a text
    const std::string prefix = std::to_string(++number) + "\t";
    // Has to stop the test on a mismatch: substr below throws if the line is shorter than the
    // prefix.
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    const std::string rest = line.substr(prefix.size());
    ASSERT_TRUE(rest.starts_with("1\t") || rest.starts_with("2\t")) << line;
    // The answer and its tab take two bytes, so anything longer has a text that is not empty.
    EXPECT_GT(rest.size(), 2u) << line;
  }
  // Also keeps an empty listing from passing, since the loop would then have checked no row.
  EXPECT_GE(number, 40);
  // This text holds a comma, so finding it whole with answer 1 shows that the comma did not end
  // the field. The number before the first tab is left out, so the question may move within the
  // file.
  EXPECT_NE(result.out.find("\t1\t富士山の高さは3,776メートルである。\n"), std::string::npos);
}

TEST(CheckerFileTest, HostFaultsBecomeTheProgramsErrorNumbers) {
  tfquiz::testing::TemporaryDirectory directory;
  // This one file serves three cases below: its directory is opened as if it were a file, the file
  // is used as if it were a directory, and at the end it is read normally.
  directory.Write("sub/TF.QST", "a,1\r\n");
  const std::string root = directory.path().string();
  // A missing last name gives 53, while a missing or unsuitable directory on the way to it gives
  // 76.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {root + "/MISSING.QST", "error 53: file not found\n"},
      {root + "/nodir/TF.QST", "error 76: path not found\n"},
      {root + "/sub", "error 75: path/file access error\n"},
      // A name longer than the host allows names no file.
      {root + "/" + std::string(300, 'N') + ".QST", "error 53: file not found\n"},
      {root + "/sub/TF.QST/more", "error 76: path not found\n"},
      {"", "error 52: bad file name or number\n"},
  };
  for (const auto& [path, message] : cases) {
    const CheckResult result = CheckFile(path);
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_EQ(result.out, "") << path;
    EXPECT_EQ(result.err, message) << path;
  }
  // The counterpart to the failures: a good path under the same root is read, so the errors above
  // come from the paths themselves.
  EXPECT_EQ(CheckFile(root + "/sub/TF.QST").out, "1\t1\ta\nquestions: 1\n");
}

TEST(ErrorMeaningTest, NamesEveryNumberTheLoaderRaises) {
  EXPECT_EQ(ErrorMeaning(53), "file not found");
  EXPECT_EQ(ErrorMeaning(62), "input past end of file");
  EXPECT_EQ(ErrorMeaning(200), "unprintable error");
  // Only asks that each number has a meaning of its own kind, not the fallback that 200 gets; the
  // exact wording is fixed for the numbers above.
  for (const int16_t number : {5, 6, 7, 13, 14, 52, 53, 57, 62, 64, 68, 70, 71, 72, 75, 76}) {
    EXPECT_NE(ErrorMeaning(number), "unprintable error") << number;
  }
}

}  // namespace
}  // namespace tfquiz
