// The batch's rows computed on threads: blocks of records shared out to workers, the
// rows taken back in the input's order (platform/ordered_workers.h).
#pragma once

#include <memory>

#include "app/batch_block.h"

namespace rangestudy {

// Blocks computed on `threads` threads (at least 2; 1 is inlineBlockWork). No thread
// starts before the second block, so a batch of one block starts none; at most four
// times as many blocks as threads are in hand at once.
std::unique_ptr<BatchBlockWork> threadedBlockWork(unsigned threads);

}  // namespace rangestudy
