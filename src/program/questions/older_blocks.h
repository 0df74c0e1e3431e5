#pragma once
// The blocks that the texts of earlier loads view, as a load reads the entries anew:
// each is handed on to the spares (for the load to read into) once every entry that
// views it is read again. Entries a load does not reach keep their texts, and with
// them the blocks those view.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "program/questions/question_bank.h"

namespace tfquiz {

class OlderBlocks {
 public:
  // Takes stock of the bank's blocks before the load adds any; those no text views
  // become spare at once.
  explicit OlderBlocks(QuestionBank& bank);

  // Entries 1 to number are read anew (their new texts are in the load's blocks).
  void Reached(int number) noexcept;

  // Once the load has ended, having read entries 1 to number: an older block that the
  // texts still viewing it fill less than half of gives them copies of their own and
  // becomes spare, unless memory for the copies runs out. So blocks left behind by
  // loads that reached ever fewer entries do not pile up.
  void CopyOutSparseBlocks(int number) noexcept;

 private:
  struct Release {
    int lastViewer = 0;  // the highest entry viewing the block; 0 for none
    size_t index = 0;    // in the bank's blocks
  };

  // The older block that text views, if any.
  std::optional<size_t> BlockViewedBy(const QuestionText& text) const;
  // Calls visit(text, block index) for each entry past number viewing an older block.
  template <typename Visit>
  void ForEachViewerPast(int number, Visit visit);
  void MakeSpare(TextBlock& block) noexcept;

  QuestionBank& bank_;
  std::vector<std::pair<uintptr_t, size_t>> byAddress_;  // each older block's bytes, index
  std::vector<Release> order_;                           // by lastViewer
  size_t next_ = 0;                                      // the first of order_ not yet spare
};

}  // namespace tfquiz
