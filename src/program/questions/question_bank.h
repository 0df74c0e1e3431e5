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

// A piece of the memory that loads read into; texts view the bytes kept in it.
struct TextBlock {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;      // the bytes up to the end of the last text kept
  size_t capacity = 0;  // the bytes allocated
};

struct QuestionBank {
  std::array<QuestionText, kMaxQuestions + 1> texts;  // [1..1000], Shift-JIS
  std::array<int16_t, kMaxQuestions + 1> answers{};   // [1..1000]: 1 = ○, 2 = ×, else as read
  int16_t count = 0;
  // The blocks that texts view. A load hands a block on to the spares as soon as it has
  // read anew every entry that views it, and reads on into it.
  std::vector<TextBlock> textBlocks;
  // Blocks no text views, a few of them kept for the next load to read into, so that
  // reading a file again finds its memory already mapped.
  std::vector<TextBlock> spareBlocks;
};

struct ScoreCounters {
  int16_t right = 0;
  int16_t wrong = 0;
};

}  // namespace tfquiz
