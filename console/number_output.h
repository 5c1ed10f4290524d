// The display form on the screen and on the printer, each as one item of the fit rule.
#pragma once

#include "console/console.h"
#include "console/printer.h"
#include "console/run_failures.h"

namespace rangestudy {

// A value that is not finite writes nothing and records an overflow.
void writeNumber(Console& console, RunFailures& failures, float value);
void printNumber(Printer& printer, RunFailures& failures, float value, int location);

}  // namespace rangestudy
