#pragma once
// Which of its waits the program is in, as the page's touch controls need to know: the
// menu, a question, the pause after an answer, the results, the file prompt. Told apart
// by what the machine shows of the wait: whether a line is read, whether a key wait has
// a time limit and how long, and the text cursor's row.

#include <optional>

#include "machine/host.h"
#include "machine/time_units.h"

namespace tfquiz {

enum class ProgramWait { Other, Menu, Question, AfterAnswer, Results, Line };

struct WaitFacts {
  bool lineInput;
  WaitReason reason;
  std::optional<TimeNs> limitNs;  // the whole wait's time limit, if it has one
  int cursorRow;
};

ProgramWait ProgramWaitOf(const WaitFacts& facts);

// Its name for the page: "menu", "question", "after-answer", "results", "line", "".
const char* ProgramWaitName(ProgramWait wait);

}  // namespace tfquiz
