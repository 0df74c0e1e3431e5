#pragma once
// The questions of the file in use, numbered from 1.

#include <array>
#include <cstdint>
#include <string>

namespace tfquiz {

inline constexpr int kMaxQuestions = 1000;

struct QuestionBank {
  std::array<std::string, kMaxQuestions + 1> texts;  // [1..1000], Shift-JIS
  std::array<int16_t, kMaxQuestions + 1> answers{};  // [1..1000]: 1 = ○, 2 = ×, else as read
  int16_t count = 0;
};

struct ScoreCounters {
  int16_t right = 0;
  int16_t wrong = 0;
};

}  // namespace tfquiz
