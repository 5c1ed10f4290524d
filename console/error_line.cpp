/*
 * Writes the failure to the screen before closing the console, which presents that screen; the
 * spaces around each number come from formatNumber.
 */
#include "console/error_line.h"

#include "console/number_form.h"

namespace rangestudy {

void ErrorLine::reportFailure(int errorNumber, int location) {
  console_.endLine();
  console_.writeText("Error");
  console_.writeText(formatNumber(static_cast<float>(errorNumber)));
  console_.writeText(" at pgm-ctr:");
  console_.writeText(formatNumber(static_cast<float>(location)));
  console_.closeConsole();
}

}  // namespace rangestudy
