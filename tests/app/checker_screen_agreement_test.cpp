// The checker's warning that a text runs into the prompt row, held against the
// program's own screen: for texts at the edges of the question area, the warning comes
// exactly when the question, as the program shows it, puts a character of its text on
// the prompt row or below.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/question_checker.h"
#include "program/question_presenter.h"
#include "program/questions/byte_sources.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

using testing::MemorySource;

constexpr char kHiraganaA[] = "\x82\xA0";  // あ
constexpr int kNumberColor = 6;            // the presenter's colours: the number's,
constexpr int kTextColor = 7;              // and the text's

struct EdgeText {
  const char* name;
  std::string text;  // as the loader keeps it: the file quotes it
  bool reachesPromptRow;
};

void PrintTo(const EdgeText& edge, std::ostream* os) { *os << edge.name; }

// Row 10 holds 78 columns from column 3, rows 11 and 12 hold 80 each; a double-byte
// character that would not fit in a row moves whole to the next.
const EdgeText kEdgeTexts[] = {
    {"fills_the_area", std::string(238, 'x'), false},
    {"one_byte_more", std::string(239, 'x'), true},
    {"two_bytes_more", std::string(240, 'x'), true},
    {"double_byte_in_the_last_two_columns", std::string(236, 'x') + kHiraganaA, false},
    {"double_byte_moving_to_the_prompt_row", std::string(237, 'x') + kHiraganaA, true},
    // The screen takes any byte after a lead byte as its pair: 0x81 0x20 is one
    // character of two columns, and it moves whole from column 80 to row 11.
    {"hostile_pair_at_column_80", std::string(77, 'a') + "\x81\x20" + std::string(159, 'b'), true},
    {"hostile_pair_at_column_80_fitting", std::string(77, 'a') + "\x81\x20" + std::string(158, 'b'),
     false},
    {"lead_byte_at_column_80", std::string(77, 'a') + kHiraganaA + std::string(158, 'b'), false},
    {"lead_byte_at_column_80_one_more", std::string(77, 'a') + kHiraganaA + std::string(159, 'b'),
     true},
    // Blanks under the prompt show nothing.
    {"blanks_at_the_end", std::string(238, 'x') + "   ", false},
    {"three_rows_by_line_ends", "a\r\nb\r\nc", false},
    {"fourth_row_by_line_ends", "a\r\nb\r\nc\r\nd", true},
    {"line_end_at_the_end", "a\r\nb\r\nc\r\n", false},
    {"scrolling_the_window", std::string(2000, 'x'), true},
};

class CheckerAgreesWithTheScreen : public ::testing::TestWithParam<EdgeText> {};

bool CheckerWarns(const std::string& fileBytes) {
  MemorySource source(fileBytes);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CheckQuestions(source, out, err), 0);
  return err.str().find("runs into row 13") != std::string::npos;
}

// Shows the question as a test does and looks at the screen while it waits for the
// answer.
bool ScreenShowsTextOnThePromptRow(const std::string& fileBytes) {
  testing::TestHost host;
  Machine machine{host};
  Program program{machine};
  MemorySource source(fileBytes);
  LoadQuestionsFrom(source, program.bank, program.bank.count);
  machine.SetTextWindow(1, 24);
  bool reaches = false;
  bool looked = false;
  host.onKeyPressed = [&] {
    if (looked) return;
    looked = true;
    // A window that scrolled has moved the question's number off its row.
    if (machine.text.cell(8, 3).color != kNumberColor) reaches = true;
    for (int row = 13; row <= 24; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const TextCell& cell = machine.text.cell(row, column);
        if (cell.color == kTextColor && cell.first != ' ') reaches = true;
      }
    }
  };
  host.PressLater("1");
  AskQuestion(program, 1);
  EXPECT_TRUE(looked);
  return reaches;
}

TEST_P(CheckerAgreesWithTheScreen, OnWhetherTheTextRunsIntoThePromptRow) {
  const EdgeText& edge = GetParam();
  const std::string fileBytes = "\"" + edge.text + "\",1\r\n";
  EXPECT_EQ(ScreenShowsTextOnThePromptRow(fileBytes), edge.reachesPromptRow) << "the screen";
  EXPECT_EQ(CheckerWarns(fileBytes), edge.reachesPromptRow) << "the checker";
}

INSTANTIATE_TEST_SUITE_P(EdgeTexts, CheckerAgreesWithTheScreen, ::testing::ValuesIn(kEdgeTexts),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tfquiz
