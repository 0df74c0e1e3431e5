// Which wait the program is in, from what the machine shows of it, for the page's
// touch controls.

#include "frontends/web/program_wait.h"

#include <gtest/gtest.h>

#include <string>

namespace tfquiz {
namespace {

TEST(ProgramWait, ToldApartByLineKeyLimitAndCursorRow) {
  constexpr TimeNs s = kNsPerSecond;
  const struct {
    WaitFacts facts;
    std::string expected;
  } cases[] = {
      {{true, WaitReason::Key, std::nullopt, 25}, "line"},
      {{false, WaitReason::Key, std::nullopt, 23}, "menu"},
      {{false, WaitReason::Key, std::nullopt, 13}, "question"},
      {{false, WaitReason::Key, std::nullopt, 1}, ""},
      {{false, WaitReason::Key, 3 * s, 16}, "after-answer"},
      {{false, WaitReason::Key, 60 * s, 23}, "results"},
      // The error message's pause: no stop there, the menu follows.
      {{false, WaitReason::Key, 3 * s, 25}, ""},
      {{false, WaitReason::Sound, std::nullopt, 23}, ""},
      {{false, WaitReason::Time, 3 * s, 16}, ""},
  };
  for (const auto& wait : cases) {
    EXPECT_EQ(ProgramWaitName(ProgramWaitOf(wait.facts)), wait.expected)
        << wait.facts.cursorRow << " " << wait.facts.limitNs.value_or(-1);
  }
}

}  // namespace
}  // namespace tfquiz
