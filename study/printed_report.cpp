/*
 * Prints one study as a report, from the optional name line through the band sentence and the
 * value lines to the range. It computes nothing: the numbers come from the study as it stands, so
 * rangeMiles must be up to date before printReport is called. Printer calls that write text or end
 * a line carry the check place of their part of the report.
 */
#include "study/printed_report.h"

#include "console/number_output.h"
#include "study/check_places.h"
#include "study/frequency_bands.h"

namespace rangestudy {

namespace {

constexpr std::string_view nameLead = "Range study program for: ";
constexpr std::string_view heading = "The given data for the various parameters are:";
constexpr std::string_view rangeLead = "Computed range for 90% probability of communication is:";
constexpr std::string_view rangeUnit = " miles";

// "Range study program for: " and the name, when the name question was answered yes.
void printNameLine(const StudyParameters& parameters, const DialogueState& dialogue,
                   Printer& printer) {
  if (!isYesAnswer(dialogue.nameAnswer)) return;
  printer.printText(nameLead, checkPlace::reportNameLine);
  printer.printText(parameters.studyName, checkPlace::reportNameLine);
  printer.endPrintedLine(checkPlace::reportNameLine);
}

// An empty line, the heading, an empty line.
void printHeading(Printer& printer) {
  printer.endPrintedLine(checkPlace::reportHeading);
  printer.printText(heading, checkPlace::reportHeading);
  printer.endPrintedLine(checkPlace::reportHeading);
  printer.endPrintedLine(checkPlace::reportHeading);
}

// The band's sentence, only for a whole band number.
void printBandSentence(const StudyParameters& parameters, StudyServices& services) {
  const FrequencyBand* band = findFrequencyBand(parameters.bandNumber);
  services.failures.checkArithmetic(checkPlace::reportBandSentence);
  // A band number of 2.5 prints neither sentence nor line end, so the first value line follows the
  // heading's empty line directly. The check above has run by then, whether or not a band was
  // found.
  if (band == nullptr) return;
  services.printer.printText(band->reportSentence, checkPlace::reportBandSentence);
  services.printer.endPrintedLine(checkPlace::reportBandSentence);
}

// Lead text, number and unit, one after the other, the line ended and checked.
void printNumberLine(std::string_view lead, float value, std::string_view unit,
                     StudyServices& services, int place) {
  services.printer.printText(lead, place);
  printNumber(services.printer, services.failures, value, place);
  services.printer.printText(unit, place);
  services.printer.endPrintedLine(place);
  services.failures.checkArithmetic(place);
}

}  // namespace

void printReport(const StudyParameters& parameters, const DialogueState& dialogue,
                 StudyServices& services) {
  // Uses the same yes test as printNameLine, so a name still held in studyName after another
  // answer appears in neither place.
  services.printer.beginReport(isYesAnswer(dialogue.nameAnswer) ? parameters.studyName : "");
  printNameLine(parameters, dialogue, services.printer);
  printHeading(services.printer);
  printBandSentence(parameters, services);
  // Incremented before each use: the first row gets 441, the twelfth 452. The order of
  // reportValueLines therefore fixes the places, and a twentieth row would collide with
  // reportRangeLine at 460.
  int place = checkPlace::reportValueLineBase;
  for (const ReportValueLine& line : reportValueLines) {
    printNumberLine(line.label, parameters.*line.field, line.unit, services, ++place);
  }
  services.printer.endPrintedLine(checkPlace::reportRangeLine);
  printNumberLine(rangeLead, parameters.rangeMiles, rangeUnit, services,
                  checkPlace::reportRangeLine);
  services.printer.endReport(checkPlace::reportRangeLine);
}

}  // namespace rangestudy
