// How many processors this process may run on.
//
// System calls: sched_getaffinity.
#pragma once

#include "platform/platform_layer.h"

namespace rangestudy {

// The processors of the process's affinity mask (what `taskset` or a container's CPU set
// leaves it), at least 1; the online processors when the mask cannot be read.
unsigned processorsAvailable();

}  // namespace rangestudy
