// The standard descriptors made safe to use before anything else opens a descriptor.
//
// System calls: fcntl(F_GETFD) to tell a closed descriptor; open("/dev/null", O_RDWR).
#pragma once

#include "platform/platform_layer.h"

namespace rangestudy {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that nothing
// the program opens later (the printer, the signal pipe) takes a standard descriptor's
// number: a closed input then reads as ended at once, a closed output takes everything
// written to it. Call it first in main. Returns the descriptors it found closed, bit
// 1 << fd for each (filled unless /dev/null could not be opened).
unsigned openClosedStandardDescriptors();

}  // namespace rangestudy
