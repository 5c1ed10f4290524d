// The pending arithmetic failure, its check, and the fatal error ending.
#pragma once

#include <cmath>

#include "console/extended_precision.h"

namespace rangestudy {

// The three kinds of the classification. divisionByZero (error 11) is kept but nothing
// records it: every divisor of the study's arithmetic is a nonzero constant or ln 10,
// and a logarithm of 0, which the floating-point flags would call a division by zero,
// counts as an invalid operation (5). It stays so that the classification is whole
// and a derivation with a divisor that can be 0 has its number ready.
enum class ArithmeticFailure { invalidOperation, divisionByZero, overflow };

inline constexpr int invalidOperationError = 5;
inline constexpr int overflowError = 6;
inline constexpr int divisionByZeroError = 11;

// Thrown once the failure is reported; the dialogue then exits with the error number
// as its status.
struct RunEnded {
  int errorNumber;
  int location;
};

// Where a failure that ends the run is reported: the dialogue writes its error line
// (console/error_line.h); the batch writes the number and place into the study's row.
class FailureReport {
 public:
  virtual ~FailureReport() = default;
  virtual void reportFailure(int errorNumber, int location) = 0;
};

class RunFailures {
 public:
  explicit RunFailures(FailureReport& report) : report_(report) {}

  // Keeps the first failure until the next check.
  void recordArithmeticFailure(ArithmeticFailure kind);
  // Ends the run with the pending failure, if one is pending.
  void checkArithmetic(int location) {
    if (pending_ != 0) failRun(pending_, location);
  }
  // Reports the failure and throws RunEnded.
  [[noreturn]] void failRun(int errorNumber, int location);

  [[nodiscard]] int pendingFailure() const { return pending_; }

 private:
  FailureReport& report_;
  int pending_ = 0;
};

// Rounds an extended value to single precision, as every store into the record does;
// a value that rounds beyond the single range records an overflow. Inline, as is the
// store below: a call would pass the extended value through memory, which costs more
// than the store itself (a batch stores some twenty values a row).
inline float storeSingle(Extended value, RunFailures& failures) {
  const float stored = static_cast<float>(value);
  // Infinite once stored: beyond the single range (a value that rounds to the largest
  // single is no overflow). A typed answer beyond even the double range arrives infinite.
  if (std::isinf(stored)) failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  return stored;
}

// Stores a value into a single field and checks at once at the store's place: the one
// store of every stage, whether the value is a derivation's extended result or a typed
// answer (a double, widened exactly). A value beyond the single range ends the run there.
inline void storeChecked(float& field, Extended value, RunFailures& failures, int place) {
  field = storeSingle(value, failures);
  failures.checkArithmetic(place);
}

}  // namespace rangestudy
