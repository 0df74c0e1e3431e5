#pragma once
// Where a question stands on the text screen. The presenter draws there, and the
// question-file checker prints a text at the same place to see where it ends.

#include "machine/screen/text_screen.h"

namespace tfquiz::question_layout {

inline constexpr int kNumberRow = 8;
inline constexpr int kNumberColumn = 3;
inline constexpr int kScoreColumn = 55;  // the score line shares the number's row
inline constexpr int kTextRow = 10;
inline constexpr int kTextColumn = 3;
inline constexpr int kPromptRow = 13;
inline constexpr int kPromptColumn = 3;
inline constexpr int kJudgementRow = 15;
inline constexpr int kJudgementColumn = 3;

// The columns a text has before it reaches the prompt row: the rest of its first row,
// then every row up to the prompt's.
inline constexpr int kTextColumnsBeforePrompt =
    (kTextColumns - kTextColumn + 1) + (kPromptRow - kTextRow - 1) * kTextColumns;

}  // namespace tfquiz::question_layout
