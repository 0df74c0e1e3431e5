/*
 * Matches the bank's texts to the memory blocks they point into, and moves blocks out of use to
 * the spares while a load replaces the texts. The constructor sorts the blocks by address, to find
 * a text's block, and by last viewer, so that Reached only moves a cursor forward.
 * CopyOutSparseBlocks comes last, for the blocks still in use. Blocks are named by index, which
 * stays valid while the load appends more.
 */
#include "program/questions/older_blocks.h"

#include <algorithm>
#include <new>

namespace tfquiz {

namespace {

uintptr_t AddressOf(const void* bytes) { return reinterpret_cast<uintptr_t>(bytes); }

// Entry 0 is no question: no load reaches it.
constexpr int kNeverReached = kMaxQuestions + 1;

}  // namespace

OlderBlocks::OlderBlocks(QuestionBank& bank) : bank_(bank) {
  std::vector<TextBlock>& blocks = bank.textBlocks;
  byAddress_.reserve(blocks.size());
  for (size_t index = 0; index < blocks.size(); ++index) {
    if (blocks[index].bytes != nullptr)
      byAddress_.emplace_back(AddressOf(blocks[index].bytes.get()), index);
  }
  std::sort(byAddress_.begin(), byAddress_.end());
  std::vector<int> lastViewer(blocks.size(), 0);
  for (int number = 0; number <= kMaxQuestions; ++number) {
    if (const std::optional<size_t> index = BlockViewedBy(bank.texts[number])) {
      lastViewer[*index] = number == 0 ? kNeverReached : number;
    }
  }
  // Room for every block to become spare, and for the two the end of the load may add.
  bank.spareBlocks.reserve(bank.spareBlocks.size() + blocks.size() + 2);
  order_.reserve(blocks.size());
  for (size_t index = 0; index < blocks.size(); ++index)
    order_.push_back({lastViewer[index], index});
  std::sort(order_.begin(), order_.end(), [](const Release& left, const Release& right) {
    return left.lastViewer < right.lastViewer;
  });
  Reached(0);
}

std::optional<size_t> OlderBlocks::BlockViewedBy(const QuestionText& text) const {
  if (text.ownsBytes() || text.empty()) return std::nullopt;
  const uintptr_t at = AddressOf(text.view().data());
  // The candidate is the last block that begins at or before the text: with blocks at 1000 and
  // 5000, a text at 5200 lies 200 bytes into the second and views it only if its size is above
  // 200.
  const auto after =
      std::upper_bound(byAddress_.begin(), byAddress_.end(), at,
                       [](uintptr_t address, const std::pair<uintptr_t, size_t>& block) {
                         return address < block.first;
                       });
  if (after == byAddress_.begin()) return std::nullopt;
  const auto& [begin, index] = *(after - 1);
  // A block already spare has no bytes, and so no size, in the bank's list.
  if (at - begin >= bank_.textBlocks[index].size) return std::nullopt;
  return index;
}

template <typename Visit>
void OlderBlocks::ForEachViewerPast(int number, Visit visit) {
  for (int entry = 0; entry <= kMaxQuestions; ++entry) {
    if (entry != 0 && entry <= number) continue;
    QuestionText& text = bank_.texts[entry];
    if (const std::optional<size_t> index = BlockViewedBy(text)) visit(text, *index);
  }
}

void OlderBlocks::MakeSpare(TextBlock& block) noexcept {
  // (A block whose bytes went with a load that failed to start holds nothing.)
  if (block.bytes != nullptr && bank_.spareBlocks.size() < bank_.spareBlocks.capacity()) {
    bank_.spareBlocks.push_back(std::move(block));
  }
  // Moving a block out leaves its size and capacity behind, so they are reset here; BlockViewedBy
  // relies on the zero size. If the spares had no room, this frees the bytes.
  block = TextBlock();
}

// With last viewers 0, 3, 3 and 7, the constructor releases the first block, Reached(3) the next
// two and Reached(6) none.
void OlderBlocks::Reached(int number) noexcept {
  for (; next_ < order_.size() && order_[next_].lastViewer <= number; ++next_) {
    MakeSpare(bank_.textBlocks[order_[next_].index]);
  }
}

void OlderBlocks::CopyOutSparseBlocks(int number) noexcept {
  if (next_ == order_.size()) return;
  try {
    std::vector<size_t> viewedBytes(bank_.textBlocks.size(), 0);
    ForEachViewerPast(
        number, [&](const QuestionText& text, size_t index) { viewedBytes[index] += text.size(); });
    std::vector<bool> sparse(bank_.textBlocks.size(), false);
    bool anySparse = false;
    for (size_t at = next_; at < order_.size(); ++at) {
      const size_t index = order_[at].index;
      // Measured against capacity, not size: a block of 1000 bytes is sparse at 499 viewed bytes
      // but not at 500.
      if (2 * viewedBytes[index] < bank_.textBlocks[index].capacity)
        sparse[index] = anySparse = true;
    }
    if (!anySparse) return;
    // Allocated before any text is copied, so that the handler below needs no memory.
    std::vector<bool> stillViewed(bank_.textBlocks.size(), false);
    try {
      ForEachViewerPast(number, [&](QuestionText& text, size_t index) {
        if (sparse[index]) text.KeepOwnCopy();
      });
    } catch (const std::bad_alloc&) {
      // Texts copied before memory ran out no longer view a block, so only blocks with an uncopied
      // text are held back.
      ForEachViewerPast(number,
                        [&](const QuestionText&, size_t index) { stillViewed[index] = true; });
    }
    for (size_t index = 0; index < sparse.size(); ++index) {
      if (sparse[index] && !stillViewed[index]) MakeSpare(bank_.textBlocks[index]);
    }
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace tfquiz
