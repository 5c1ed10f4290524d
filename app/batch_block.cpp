#include "app/batch_block.h"

namespace rangestudy {

namespace {

// A record that holds more than this gives its memory back when its block is used
// again; typical ones stay well below it.
constexpr std::size_t keptCapacity = 1024;

class InlineBlockWork final : public BatchBlockWork {
 public:
  void submit(BatchBlock block, const Take& take) override {
    computeBatchBlock(block);
    take(block);
  }
  void finish(const Take&) override {}
};

// The records of the raw bytes, as CsvReader takes them apart.
void takeApart(BatchBlock& block) {
  ViewBuffer input(block.raw);
  CsvReader reader(input, block.plan->format.delimiter, block.rawLinesBefore);
  block.count = 0;
  for (;;) {
    if (block.count == block.records.size()) block.records.emplace_back();
    if (!reader.next(block.records[block.count])) break;
    ++block.count;
  }
}

}  // namespace

void BatchBlock::clear() {
  for (std::size_t i = 0; i < count; ++i) {
    if (records[i].capacity() > keptCapacity) records[i] = CsvRecord{};
  }
  raw.clear();
  text.clear();
  messages.clear();
  rowEnds.clear();
  count = 0;
  bytes = 0;
}

void computeBatchBlock(BatchBlock& block) {
  if (!block.raw.empty()) takeApart(block);
  for (std::size_t i = 0; i < block.count; ++i) {
    BatchRowEnd row = appendBatchRow(block.records[i], *block.plan, {block.text, block.messages});
    block.rowEnds.push_back({block.text.size(), block.messages.size(), std::move(row)});
  }
}

BatchBlockWork& inlineBlockWork() {
  static InlineBlockWork work;
  return work;
}

}  // namespace rangestudy
