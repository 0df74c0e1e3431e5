// The random test through the whole program: the questions that the screen shows for
// a time of day given with --clock. The numbers were worked out apart from the
// program by tools/random-questions (`tools/random-questions CLOCK COUNT DRAWS`);
// `--find` and `--reach` found the times of day whose draws meet a state where the
// single-precision product differs from the exact one.

#include <gtest/gtest.h>

#include <map>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

struct SequenceCase {
  const char* clock;
  int count;                          // questions in the file
  std::map<int, int> questionAtDraw;  // draw (from 1) -> question number shown
};

TEST(RandomSequenceEndToEnd, QuestionsShownForTheClock) {
  const SequenceCase cases[] = {
      {"12:00:00.00", 40, {{1, 23}, {2, 21}, {3, 4}, {4, 16}, {5, 3}, {6, 11}, {7, 10}, {8, 1}}},
      // The seed takes the single-precision quotient 43200.03: a double one would seed
      // 0x58E5 as at 12:00:00.00.
      {"12:00:00.03", 40, {{1, 12}, {2, 5}, {3, 37}, {4, 4}}},
      // Draw 6 is state 13220446: 789, where the exact product gives 788.
      {"00:06:44.13", 1000, {{1, 689}, {2, 725}, {3, 586}, {4, 538}, {5, 762}, {6, 789}}},
      // Draw 177 is state 5452595: 14, where the exact product gives 13.
      {"00:03:44.82", 40, {{1, 9}, {2, 18}, {3, 21}, {175, 34}, {176, 1}, {177, 14}}},
      // Draw 126 is state 855638: 52, where the exact product gives 51.
      {"00:13:19.90", 1000, {{1, 190}, {2, 67}, {3, 26}, {124, 134}, {125, 907}, {126, 52}}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.clock << ", " << c.count << " questions");
    TemporaryDirectory directory;
    std::string questions;
    for (int n = 1; n <= c.count; ++n) questions += "Q" + std::to_string(n) + ",1\r\n";
    directory.Write("TF.QST", questions);
    // Each question is dumped at its prompt, answered, and its pause ended at once.
    const int draws = c.questionAtDraw.rbegin()->first;
    std::string script = "key 2\n";
    for (int draw = 1; draw <= draws; ++draw) script += "screen\nkey 1\nkey x\n";
    // The last x stopped nothing; Esc after one more answer ends the test.
    script += "key 1\nkey Esc\nkey x\nkey 4\n";
    directory.Write("script", script);

    ProgramRun run =
        RunTfquiz({"--script=script", std::string("--clock=") + c.clock}, directory.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Dump> screens = SplitDumps(run.out);
    ASSERT_EQ(screens.size(), static_cast<size_t>(draws));
    for (const auto& [draw, question] : c.questionAtDraw) {
      const Dump& screen = screens[draw - 1];
      // Row 8: "Ｑ：" and the number in four columns; row 10: that question's text.
      const std::string number = std::to_string(question);
      EXPECT_EQ(screen.lines.at(7).substr(0, 12),
                "  Ｑ：" + std::string(4 - number.size(), ' ') + number)
          << "draw " << draw;
      EXPECT_EQ(screen.lines.at(9), "  Q" + number) << "draw " << draw;
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
