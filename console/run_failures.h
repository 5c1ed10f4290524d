// The pending arithmetic failure, its check, and the fatal error ending.
#pragma once

#include "console/console.h"

namespace rangestudy {

enum class ArithmeticFailure { invalidOperation, divisionByZero, overflow };

inline constexpr int invalidOperationError = 5;
inline constexpr int overflowError = 6;
inline constexpr int divisionByZeroError = 11;

// Thrown once the error line is written and the console closed; the program then
// exits with status 0.
struct RunEnded {
  int errorNumber;
  int location;
};

class RunFailures {
 public:
  explicit RunFailures(Console& console) : console_(console) {}

  // Keeps the first failure until the next check.
  void recordArithmeticFailure(ArithmeticFailure kind);
  // Ends the run with the pending failure, if one is pending.
  void checkArithmetic(int location);
  // Writes the error line, closes the console and throws RunEnded.
  [[noreturn]] void failRun(int errorNumber, int location);

  [[nodiscard]] int pendingFailure() const { return pending_; }

 private:
  Console& console_;
  int pending_ = 0;
};

// Rounds an extended value to single precision, as every store into the record does;
// a value that rounds beyond the single range records an overflow.
float storeSingle(long double value, RunFailures& failures);

}  // namespace rangestudy
