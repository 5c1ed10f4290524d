// Records of a batch read one after another, and the rows they give, computed together:
// the piece of work the batch shares out to its threads. Pure, like appendBatchRow.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/batch_plan.h"
#include "app/batch_row.h"
#include "app/csv_chunker.h"
#include "app/csv_reader.h"

namespace rangestudy {

struct BatchBlock {
  // A block read here is full as a piece the chunker cuts is: at so many records, or
  // once its records hold so many bytes.
  static constexpr CsvPieceSize size{};

  // Whole records as the input holds them, after `rawLinesBefore` lines of it, when the
  // block is to take them apart itself (on a thread of its own); empty otherwise.
  std::string raw;
  long rawLinesBefore = 0;
  // The first `count` records are the block's; the others are room kept for reuse.
  std::vector<CsvRecord> records;
  std::size_t count = 0;
  std::size_t bytes = 0;
  const BatchPlan* plan = nullptr;
  // Once computed: the rows of the block's records, in order, their texts one after the
  // other and their messages too, and where each row ends in both, with what else it gave.
  struct RowEnd {
    std::size_t text = 0;
    std::size_t messages = 0;
    BatchRowEnd row;
  };
  std::string text;
  std::string messages;
  std::vector<RowEnd> rowEnds;

  [[nodiscard]] bool full() const { return count >= size.records || bytes >= size.bytes; }
  // Empty again, its room kept but for records that grew large, which give theirs back:
  // a block holds no more than about size.bytes of records between uses.
  void clear();
};

// The rows of the block's records, with appendBatchRow; its raw records taken apart first.
void computeBatchBlock(BatchBlock& block);

// Where the blocks of a batch are computed: on the calling thread (inlineBlockWork), or
// shared out to threads (app/batch_threads.h). The blocks come back to `take` in the
// order they were handed in, and from the calling thread.
class BatchBlockWork {
 public:
  using Take = std::function<void(BatchBlock&)>;
  virtual ~BatchBlockWork() = default;
  // Hands a block in; passes to `take` the blocks done meanwhile (waiting for the oldest
  // while too many are in hand).
  virtual void submit(BatchBlock block, const Take& take) = 0;
  // Passes every block still in hand to `take`.
  virtual void finish(const Take& take) = 0;
};

// Computes each block as it is handed in, on the calling thread.
BatchBlockWork& inlineBlockWork();

}  // namespace rangestudy
