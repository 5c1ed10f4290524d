// The dialogue's report of a failure that ends the run: one error line on the screen.
#pragma once

#include "console/console.h"
#include "console/run_failures.h"

namespace rangestudy {

// Ends the current line, writes "Error", the number, " at pgm-ctr:" and the place, each
// number in the display form, then closes the console. "Error 5  at pgm-ctr: 210 ".
class ErrorLine final : public FailureReport {
 public:
  explicit ErrorLine(Console& console) : console_(console) {}
  void reportFailure(int errorNumber, int location) override;

 private:
  Console& console_;
};

}  // namespace rangestudy
