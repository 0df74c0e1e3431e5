#include "frontends/web/program_wait.h"

namespace tfquiz {
namespace {

// The menu's line and a question's answer prompt hold the cursor on these rows; the
// error message's pause holds it on the last row.
constexpr int kMenuRow = 23;
constexpr int kAnswerRow = 13;
constexpr int kLastRow = 25;
// The pause after an answer lasts 3 seconds, the results stay up to a minute.
constexpr TimeNs kLongestAfterAnswerNs = 10 * kNsPerSecond;
constexpr TimeNs kShortestResultsNs = 30 * kNsPerSecond;

}  // namespace

ProgramWait ProgramWaitOf(const WaitFacts& facts) {
  if (facts.lineInput) return ProgramWait::Line;
  if (facts.reason != WaitReason::Key) return ProgramWait::Other;
  if (!facts.limitNs) {
    if (facts.cursorRow == kMenuRow) return ProgramWait::Menu;
    if (facts.cursorRow == kAnswerRow) return ProgramWait::Question;
    return ProgramWait::Other;
  }
  if (*facts.limitNs >= kShortestResultsNs) return ProgramWait::Results;
  if (*facts.limitNs <= kLongestAfterAnswerNs && facts.cursorRow < kLastRow)
    return ProgramWait::AfterAnswer;
  return ProgramWait::Other;
}

const char* ProgramWaitName(ProgramWait wait) {
  switch (wait) {
    case ProgramWait::Menu:
      return "menu";
    case ProgramWait::Question:
      return "question";
    case ProgramWait::AfterAnswer:
      return "after-answer";
    case ProgramWait::Results:
      return "results";
    case ProgramWait::Line:
      return "line";
    case ProgramWait::Other:
      break;
  }
  return "";
}

}  // namespace tfquiz
