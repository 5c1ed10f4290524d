/*
 * Holds the first arithmetic failure as an error number until a check turns it into the end of the
 * run.
 */
#include "console/run_failures.h"

namespace rangestudy {

namespace {

int errorNumberOf(ArithmeticFailure kind) {
  switch (kind) {
    case ArithmeticFailure::invalidOperation:
      return invalidOperationError;
    case ArithmeticFailure::divisionByZero:
      return divisionByZeroError;
    case ArithmeticFailure::overflow:
      return overflowError;
  }
  return invalidOperationError;
}

}  // namespace

void RunFailures::recordArithmeticFailure(ArithmeticFailure kind) {
  // Zero means none pending; an overflow after an invalid operation leaves 5.
  if (pending_ == 0) pending_ = errorNumberOf(kind);
}

void RunFailures::failRun(int errorNumber, int location) {
  report_.reportFailure(errorNumber, location);
  throw RunEnded{errorNumber, location};
}

}  // namespace rangestudy
