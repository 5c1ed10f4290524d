/*
 * Checks a byte count against the soft stack limit; an unlimited stack allows any count.
 */
#include "platform/stack_limit.h"

#include <sys/resource.h>

namespace rangestudy {

bool stackLimitAllows(std::size_t bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return limit.rlim_cur >= bytes;
}

}  // namespace rangestudy
