#include "app/batch_run.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_block.h"
#include "app/batch_plan.h"
#include "app/csv_chunker.h"
#include "app/csv_reader.h"
#include "app/exit_status.h"
#include "app/range_map.h"
#include "console/printable_text.h"

namespace rangestudy {

namespace {

constexpr std::string_view messagePrefix = "rangestudy: ";
// Rows are handed to the output in blocks of about this size, each of whole rows.
constexpr std::size_t outputBlockBytes = 64 * 1024;

class BatchRun {
 public:
  BatchRun(std::istream& input, std::ostream& output, std::ostream& errors,
           const BatchOptions& options)
      : input_(*input.rdbuf()),
        reader_(input_, options.format.delimiter),
        output_(output),
        errors_(errors),
        options_(options) {}

  int run() {
    // A map is a whole file even when no row gets on it.
    if (options_.map != nullptr) map_.emplace(options_.mapFormat, *options_.map, errors_);
    const std::optional<BatchPlan> plan = readHeader();
    if (!plan) return finish(dataErrorStatus);
    if (options_.blockWork != nullptr) {
      shareRows(*plan, *options_.blockWork);
    } else {
      computeRows(*plan);
    }
    if (writeFailed_) return finish(ioErrorStatus);
    return finish(anyRowFailed_ ? dataErrorStatus : succeededStatus);
  }

 private:
  // On this thread: blocks of records read here, computed as each is full.
  void computeRows(const BatchPlan& plan) {
    computeBlocks(plan, inlineBlockWork(), [this](BatchBlock& block) { return readBlock(block); });
  }

  // With threads: the input cut here into pieces of whole records, which the threads
  // take apart and compute; a record too long to hold is read here.
  void shareRows(const BatchPlan& plan, BatchBlockWork& work) {
    CsvChunker chunker(input_, plan.format.delimiter, reader_.linesRead(), options_.stopRequested,
                       options_.pieceSize);
    computeBlocks(plan, work, [&](BatchBlock& block) { return cutBlock(chunker, block); });
    chunkerReadFailed_ = chunker.readFailed();
  }

  // Fills blocks one after another (`fill` is false when no record is left) and hands
  // each to `work`, until the input or the output ends; every block comes back to
  // takeBlock in order.
  template <class Fill>
  void computeBlocks(const BatchPlan& plan, BatchBlockWork& work, Fill fill) {
    const BatchBlockWork::Take take = [this](BatchBlock& block) { takeBlock(block); };
    for (;;) {
      BatchBlock block = spareBlock(plan);
      if (writeFailed_ || !fill(block)) break;
      work.submit(std::move(block), take);
    }
    work.finish(take);
  }

  // The next piece of the input into the block; false when there is none.
  bool cutBlock(CsvChunker& chunker, BatchBlock& block) {
    switch (chunker.next(block.raw, block.rawLinesBefore)) {
      case CsvChunker::Next::records:
        return true;
      case CsvChunker::Next::longRecord:
        return readLongRecord(chunker, block);
      case CsvChunker::Next::end:
        break;
    }
    return false;
  }

  // A record too long to hold, read from its start as a single thread reads it.
  bool readLongRecord(CsvChunker& chunker, BatchBlock& block) {
    ReplayBuffer input(block.raw, input_);
    CsvReader reader(input, options_.format.delimiter, block.rawLinesBefore);
    if (block.records.empty()) block.records.emplace_back();
    reader.next(block.records[0]);
    chunker.resume(reader.linesRead(), reader.readFailed());
    block.raw.clear();
    block.count = 1;
    // A record read while a stop came may have been cut short: it is not used.
    return !stopRequested();
  }

  // Reads records into the block until it is full, the input ends or a stop came; false
  // when it holds none.
  bool readBlock(BatchBlock& block) {
    while (!inputEnded_ && !block.full()) {
      if (block.count == block.records.size()) block.records.emplace_back();
      CsvRecord& record = block.records[block.count];
      // A record read while a stop came may have been cut short: it is not used.
      if (!reader_.next(record) || stopRequested()) {
        inputEnded_ = true;
        break;
      }
      block.bytes += record.bytes();
      ++block.count;
    }
    return block.count > 0;
  }

  // The rows of a computed block, in order, one by one as a single thread would take
  // them: each row's messages, its map study, then its text into the output's waiting
  // block.
  void takeBlock(BatchBlock& block) {
    std::size_t textStart = 0;
    std::size_t messagesStart = 0;
    for (const BatchBlock::RowEnd& end : block.rowEnds) {
      if (writeFailed_) break;
      // Only what there is: standard error writes through at each insertion.
      if (end.messages > messagesStart) {
        errors_
            << std::string_view(block.messages).substr(messagesStart, end.messages - messagesStart);
      }
      if (map_ && end.row.mapStudy) map_->add(*end.row.mapStudy);
      anyRowFailed_ = anyRowFailed_ || end.row.failed;
      pending_.append(block.text, textStart, end.text - textStart);
      if (pending_.size() >= outputBlockBytes && !writePending()) writeFailed_ = true;
      textStart = end.text;
      messagesStart = end.messages;
    }
    block.clear();
    spare_.push_back(std::move(block));
  }

  // A block to read into, with the room of one used before when there is one.
  BatchBlock spareBlock(const BatchPlan& plan) {
    BatchBlock block;
    if (!spare_.empty()) {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
    block.plan = &plan;
    return block;
  }

  bool stopRequested() const {
    return options_.stopRequested != nullptr && options_.stopRequested();
  }

  void complain(std::string_view what) { errors_ << messagePrefix << what << '\n'; }

  // The plan of the header, with the output's header line waiting to be written;
  // nothing when it is wrong, and then nothing after the header is read.
  std::optional<BatchPlan> readHeader() {
    if (!reader_.next(record_, true)) {
      if (!reader_.readFailed()) complain("no header row");
      return std::nullopt;
    }
    const std::string where = "line " + std::to_string(record_.line()) + ": ";
    if (record_.problem() != CsvProblem::none) {
      complain(where + "header: " + std::string(describeCsvProblem(record_.problem())));
      return std::nullopt;
    }
    HeaderPlan header = planBatch(record_, options_.format);
    for (const std::string& problem : header.problems) complain(where + problem);
    if (header.plan) pending_ = outputHeaderLine(record_, *header.plan);
    return std::move(header.plan);
  }

  // Hands the waiting rows to the output and flushes it: only whole rows leave.
  bool writePending() {
    if (options_.outputIsTerminal) pending_ = printableText(pending_, "\n\t");
    output_.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    output_.flush();
    return static_cast<bool>(output_);
  }

  // Ends the map, when there is one; false when writing it failed.
  bool finishMap() {
    if (!map_) return true;
    map_->finish();
    options_.map->flush();
    return static_cast<bool>(*options_.map);
  }

  // The status, unless reading or writing failed.
  int finish(int status) {
    const bool written = writePending();
    if (!finishMap()) {
      complain("cannot write the map");
      return ioErrorStatus;
    }
    if (reader_.readFailed() || chunkerReadFailed_) {
      complain("cannot read the input");
      return ioErrorStatus;
    }
    if (!written) {
      complain("cannot write the output");
      return ioErrorStatus;
    }
    return status;
  }

  std::streambuf& input_;
  CsvReader reader_;
  std::ostream& output_;
  std::ostream& errors_;
  const BatchOptions& options_;
  CsvRecord record_;  // the header
  std::optional<RangeMap> map_;
  std::string pending_;
  std::vector<BatchBlock> spare_;  // blocks taken back, for reading into again
  bool inputEnded_ = false;
  bool writeFailed_ = false;
  bool chunkerReadFailed_ = false;
  bool anyRowFailed_ = false;
};

}  // namespace

int runBatch(std::istream& input, std::ostream& output, std::ostream& errors,
             const BatchOptions& options) {
  return BatchRun(input, output, errors, options).run();
}

}  // namespace rangestudy
