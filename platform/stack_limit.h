// Whether the process's stack may grow as far as a run needs.
//
// System calls: getrlimit(RLIMIT_STACK).
#pragma once

#include <cstddef>

#include "platform/platform_layer.h"

namespace rangestudy {

// The stack a run needs: its deepest paths, the batch (its stream buffers) and the first
// report through CUPS (inside libcups), were measured at about 160 and 112 KiB; twice the
// deeper one leaves room for the C library and other builds.
inline constexpr std::size_t neededStackBytes = 320 * 1024;

// The soft stack limit (`ulimit -s`) allows `bytes`; true when it cannot be read.
[[nodiscard]] bool stackLimitAllows(std::size_t bytes = neededStackBytes);

}  // namespace rangestudy
