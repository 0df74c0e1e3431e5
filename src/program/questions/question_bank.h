#pragma once
// The questions of the file in use, numbered from 1.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "program/questions/question_text.h"

namespace tfquiz {

inline constexpr int kMaxQuestions = 1000;

// The bytes one load read, which its texts view.
struct TextBlock {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;      // the bytes up to the end of the last text
  size_t capacity = 0;  // the bytes allocated
};

struct QuestionBank {
  std::array<QuestionText, kMaxQuestions + 1> texts;  // [1..1000], Shift-JIS
  std::array<int16_t, kMaxQuestions + 1> answers{};   // [1..1000]: 1 = ○, 2 = ×, else as read
  int16_t count = 0;
  // The blocks that texts view, the newest last (one, unless memory ran out while the
  // texts of an older one were copied out of it).
  std::vector<TextBlock> textBlocks;
  // The block of a load before, no longer viewed: the next load reads into it, so that
  // reading a file again finds its memory already mapped.
  TextBlock spareBlock;
};

struct ScoreCounters {
  int16_t right = 0;
  int16_t wrong = 0;
};

}  // namespace tfquiz
