/*
 * Formats each finite value into one text and passes it whole to screen or printer.
 */
#include "console/number_output.h"

#include <cmath>

#include "console/number_form.h"

namespace rangestudy {

void writeNumber(Console& console, RunFailures& failures, float value) {
  if (!std::isfinite(value)) {
    failures.recordArithmeticFailure(ArithmeticFailure::overflow);
    return;
  }
  // Without the check above, NaN would arrive here as empty text, unrecorded.
  console.writeText(formatNumber(value));
}

void printNumber(Printer& printer, RunFailures& failures, float value, int location) {
  if (!std::isfinite(value)) {
    failures.recordArithmeticFailure(ArithmeticFailure::overflow);
    return;
  }
  // The text carries its own blanks: 1 goes out as " 1 ".
  printer.printText(formatNumber(value), location);
}

}  // namespace rangestudy
