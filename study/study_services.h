// The services every stage borrows from the driver.
#pragma once

#include "console/console.h"
#include "console/printer.h"
#include "console/run_failures.h"

namespace rangestudy {

struct StudyServices {
  Console& console;
  Printer& printer;
  RunFailures& failures;
};

}  // namespace rangestudy
