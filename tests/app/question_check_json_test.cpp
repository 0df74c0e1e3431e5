// The checker's report as the page gets it: every finding with its question number, the
// line its field begins on, and its English and Japanese text, the failure in its
// place, as JSON.

#include "app/question_check_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tfquiz {
namespace {

// The expected JSON is compared as plain text, so the order of the keys and the absence of spaces
// between them count too. The raw strings need the delimiter j because some messages end in a
// parenthesis right before their closing quote, as in "(false)", which would end a plain raw
// string there. Within them a backslash is kept as it stands, so \" is the escape that the JSON
// itself must contain. Neighbouring pieces join into one line.
struct JsonCase {
  const char* name;
  std::string bytes;
  std::string json;
};

// Keeps failure messages short: without it the test framework would choose its own way of printing
// the whole struct, long input included.
void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.name; }

const std::vector<JsonCase> kCases = {
    {"clean", "a,1\r\nb,2\r\n", R"j({"status":0,"questions":2,"findings":[],"failure":null})j"},
    {"answer_three", "a,3\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],)j"
     R"j("failure":null})j"},
    {"answer_as_circle", "a,\x81\x9B\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the answer \"○\" reads as 0, which no key answers right; write 1 for ○ (true) or 2 for × (false)",)j"
     R"j("japanese":"解答「○」は 0 と読まれ、どのキーでも正解になりません。○（正しい）は 1、×（誤り）は 2 と書いてください"}],)j"
     R"j("failure":null})j"},
    {"empty_answer", "a,\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the answer field is empty, so the answer is 0 and no key answers it right (a blank line or a missing answer shifts the pairing)",)j"
     R"j("japanese":"解答が空なので解答は 0 になり、どのキーでも正解になりません（空行か解答の抜けで、問題と解答の組がずれています）"}],)j"
     R"j("failure":null})j"},
    {"comma_in_a_plain_text", "one, two,1\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the answer field \"two\" is not a number (answer 0): the text probably holds a comma, which ends it there; put the text in double quotes",)j"
     R"j("japanese":"解答「two」は数ではありません（解答 0）。問題文の中のコンマでそこまでが問題文になったようです。問題文を \" で囲んでください"},)j"
     R"j({"question":2,"line":1,"english":"the text at the end of the file has no answer, so it is not asked",)j"
     R"j("japanese":"ファイルの終わりの問題文には解答がないので、出題されません"}],"failure":null})j"},
    {"line_without_an_answer", "a\r\nb,1\r\nc,2\r\n",
     R"j({"status":0,"questions":2,"findings":[{"question":1,"line":2,)j"
     R"j("english":"the answer field \"b\" is not a number (answer 0): a line without an answer or a blank line probably shifts the pairing",)j"
     R"j("japanese":"解答「b」は数ではありません（解答 0）。解答のない行か空行で、問題と解答の組がずれているようです"},)j"
     R"j({"question":2,"line":2,"english":"the text is only \"1\", which looks like an answer: the fields before it are probably paired off by one",)j"
     R"j("japanese":"問題文が「1」だけで、解答のようです。その前で問題と解答の組が一つずれているようです"},)j"
     R"j({"question":2,"line":3,"english":"the answer field \"c\" is not a number (answer 0): a line without an answer or a blank line probably shifts the pairing",)j"
     R"j("japanese":"解答「c」は数ではありません（解答 0）。解答のない行か空行で、問題と解答の組がずれているようです"},)j"
     R"j({"question":3,"line":3,"english":"the text at the end of the file has no answer, so it is not asked",)j"
     R"j("japanese":"ファイルの終わりの問題文には解答がないので、出題されません"}],"failure":null})j"},
    // A blank line: the empty text on line 2, the pairing shifted from there on.
    {"blank_line_between_questions", "a,1\r\n\r\nb,2\r\n",
     R"j({"status":0,"questions":2,"findings":[{"question":2,"line":2,)j"
     R"j("english":"the text is empty (a blank line there shifts the pairing of all later fields)",)j"
     R"j("japanese":"問題文が空です（そこの空行で、後のすべての問題と解答の組がずれます）"},)j"
     R"j({"question":2,"line":3,"english":"the answer field \"b\" is not a number (answer 0): a line without an answer or a blank line probably shifts the pairing",)j"
     R"j("japanese":"解答「b」は数ではありません（解答 0）。解答のない行か空行で、問題と解答の組がずれているようです"},)j"
     R"j({"question":3,"line":3,"english":"the text at the end of the file has no answer, so it is not asked",)j"
     R"j("japanese":"ファイルの終わりの問題文には解答がないので、出題されません"}],"failure":null})j"},
    // Lines as an editor counts them, whatever ends them: LF alone (the LF stays in the
    // fields, and the answer 3 is on line 3), CR alone, an LF alone between CR LF lines,
    // and a last line without an end.
    {"line_feeds_alone", "a,1\nb,2\nc,3\n",
     R"j({"status":0,"questions":2,"findings":[{"question":2,"line":3,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],"failure":null})j"},
    {"carriage_returns_alone", "a,1\rb,3\r",
     R"j({"status":0,"questions":2,"findings":[{"question":2,"line":2,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],"failure":null})j"},
    {"a_line_feed_alone_between_lines", "a,1\r\n\nb,3\r\n",
     R"j({"status":0,"questions":2,"findings":[{"question":2,"line":3,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],"failure":null})j"},
    {"the_last_line_without_an_end", "a,1\r\nb,1\r\nc,3",
     R"j({"status":0,"questions":3,"findings":[{"question":3,"line":3,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],"failure":null})j"},
    {"empty_quoted_text", "\"\",1\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the text is empty (a blank line there shifts the pairing of all later fields)",)j"
     R"j("japanese":"問題文が空です（そこの空行で、後のすべての問題と解答の組がずれます）"}],"failure":null})j"},
    {"text_beyond_the_question_area", std::string(239, 'x') + ",1\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the text (239 bytes) runs into row 13, where the prompt overwrites it; the question area holds 238 columns",)j"
     R"j("japanese":"問題文（239 バイト）が 13 行目にかかり、入力の案内に上書きされます。問題の欄は 238 桁です"}],)j"
     R"j("failure":null})j"},
    {"invalid_shift_jis",
     "a\xFF"
     "b,1\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the text holds bytes that are not valid Shift-JIS (0xFF at byte 2)",)j"
     R"j("japanese":"問題文に Shift-JIS として正しくないバイトがあります（2 バイト目の 0xFF）"}],)j"
     R"j("failure":null})j"},
    // Text that the report shows escaped stays one JSON string: a quote, a backslash, a tab.
    {"escapes_in_a_quoted_text", "\"x\t\\\",3\r\n",
     R"j({"status":0,"questions":1,"findings":[{"question":1,"line":1,)j"
     R"j("english":"the answer is 3; only 1 (○, true) and 2 (×, false) can be answered right",)j"
     R"j("japanese":"解答が 3 です。正解にできるのは 1（○、正しい）と 2（×、誤り）だけです"}],)j"
     R"j("failure":null})j"},
    {"no_question", "",
     R"j({"status":0,"questions":0,"findings":[{"question":0,"line":0,"english":"the file holds no question",)j"
     R"j("japanese":"問題が一つもありません"}],"failure":null})j"},
    {"overflow", "a,40000",
     R"j({"status":1,"questions":0,"findings":[],"failure":{"question":1,"line":1,)j"
     R"j("english":"error 6: overflow (the answer of question 1 is outside -32768 to 32767)",)j"
     R"j("japanese":"エラー 6: 数が大きすぎます（問題 1 の解答が -32768 から 32767 の外です）"}})j"},
    {"spaces_at_the_end", "a,1\r\n  ",
     R"j({"status":1,"questions":0,"findings":[],"failure":{"question":2,"line":2,)j"
     R"j("english":"error 62: input past end of file (only spaces are left where the text of question 2 would begin; remove the spaces at the end)",)j"
     R"j("japanese":"エラー 62: ファイルの終わりを越えて読もうとしました（問題 2 の問題文が始まるはずの所に空白しか残っていません。ファイルの終わりの空白を消してください）"}})j"},
    {"type_mismatch", "a,1.5%",
     R"j({"status":1,"questions":0,"findings":[],"failure":{"question":1,"line":1,)j"
     R"j("english":"error 13: type mismatch (the type mark of the answer of question 1 does not suit its number)",)j"
     R"j("japanese":"エラー 13: 型が合いません（問題 1 の解答の型の印が数に合いません）"}})j"},
    {"text_too_long", std::string(40000, 'x') + ",1\r\n",
     R"j({"status":1,"questions":0,"findings":[],"failure":{"question":1,"line":1,)j"
     R"j("english":"error 5: illegal function call (the text of question 1 is longer than 32767 bytes)",)j"
     R"j("japanese":"エラー 5: 関数の呼び出しが正しくありません（問題 1 の問題文が 32767 バイトより長い）"}})j"},
};

// Holds no state of its own; it only ties the parameter type to the tests, so the cases don't
// depend on their order.
class QuestionCheckJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(QuestionCheckJson, NamesEachFindingWithItsQuestionInBothLanguages) {
  EXPECT_EQ(CheckQuestionBytesJson(GetParam().bytes), GetParam().json);
}

// The suffix comes from the name member; two cases with the same name would clash when the tests
// are registered.
INSTANTIATE_TEST_SUITE_P(Files, QuestionCheckJson, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Built in a loop because the input is too long for the table. The 1001st question is the first
// that does not fit.
TEST(QuestionCheckJsonLimit, SaysWhenTheFileHoldsMoreThanTheBank) {
  std::string bytes;
  for (int number = 1; number <= 1001; ++number) bytes += "q,1\r\n";
  EXPECT_EQ(CheckQuestionBytesJson(bytes),
            R"j({"status":0,"questions":1000,"findings":[{"question":0,"line":0,)j"
            R"j("english":"the file holds more than 1000 questions; the rest is not read",)j"
            R"j("japanese":"問題が 1000 を超えています。その先は読まれません"}],"failure":null})j");
}

// The Japanese counterpart of the English meanings, which have a function of their own. A number
// known to one but not to the other would give the page a proper message in one language and the
// fallback in the other.
TEST(JapaneseErrorMeaningTest, NamesEveryNumberTheLoaderRaises) {
  EXPECT_EQ(JapaneseErrorMeaning(53), "ファイルが見つかりません");
  // 200 stands for a number without a meaning of its own; this line fixes the wording of the
  // fallback that the loop below compares against.
  EXPECT_EQ(JapaneseErrorMeaning(200), "原因のわからないエラーです");
  // The same numbers as in the test of the English meanings, so a number added to one list belongs
  // in the other as well.
  for (const int16_t number : {5, 6, 7, 13, 14, 52, 53, 57, 62, 64, 68, 70, 71, 72, 75, 76}) {
    // Compares with what the function returns for 200 instead of repeating the Japanese text, so a
    // new wording of the fallback has to be changed in one place only. The number is printed on
    // failure, since the two equal texts would not tell which one lacks a meaning.
    EXPECT_NE(JapaneseErrorMeaning(number), JapaneseErrorMeaning(200)) << number;
  }
}

}  // namespace
}  // namespace tfquiz
