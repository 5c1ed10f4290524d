#include "console/run_failures.h"

#include <cmath>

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
  if (pending_ == 0) pending_ = errorNumberOf(kind);
}

void RunFailures::checkArithmetic(int location) {
  if (pending_ != 0) failRun(pending_, location);
}

void RunFailures::failRun(int errorNumber, int location) {
  report_.reportFailure(errorNumber, location);
  throw RunEnded{errorNumber, location};
}

float storeSingle(Extended value, RunFailures& failures) {
  const float stored = static_cast<float>(value);
  // Infinite once stored: beyond the single range (a value that rounds to the largest
  // single is no overflow). A typed answer beyond even the double range arrives infinite.
  if (std::isinf(stored)) failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  return stored;
}

void storeChecked(float& field, Extended value, RunFailures& failures, int place) {
  field = storeSingle(value, failures);
  failures.checkArithmetic(place);
}

}  // namespace rangestudy
