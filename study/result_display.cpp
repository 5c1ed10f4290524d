#include "study/result_display.h"

#include <string_view>

#include "console/number_output.h"
#include "study/check_places.h"

namespace rangestudy {

namespace {

constexpr std::string_view firstResultLead =
    "The predicted range for 90% probability of communication is: ";
constexpr std::string_view firstResultUnit = " miles";
constexpr std::string_view rerunResultLead =
    "Computed range for 90% probability of communication is: ";
constexpr std::string_view rerunResultUnit = " miles.";

// The beep, then lead text, range and unit written one after the other and the line ended.
void showRangeLine(const StudyParameters& parameters, StudyServices& services,
                   std::string_view lead, std::string_view unit, int place) {
  services.console.beep();
  services.console.writeText(lead);
  writeNumber(services.console, services.failures, parameters.rangeMiles);
  services.console.writeText(unit);
  services.console.endLine();
  services.failures.checkArithmetic(place);
}

// Line ends written one after another: the empty lines around a result.
void endLines(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.endLine();
}

}  // namespace

void showFirstResult(const StudyParameters& parameters, StudyServices& services) {
  endLines(services.console, 2);
  showRangeLine(parameters, services, firstResultLead, firstResultUnit,
                checkPlace::firstResultLine);
  endLines(services.console, 3);
}

void showRerunResult(const StudyParameters& parameters, StudyServices& services) {
  services.console.clearScreen();
  showRangeLine(parameters, services, rerunResultLead, rerunResultUnit,
                checkPlace::rerunResultLine);
  endLines(services.console, 2);
}

}  // namespace rangestudy
