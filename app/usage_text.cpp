/*
 * Builds each text as a std::string for the caller to output, and prints nothing itself. The help
 * text is two constant halves with the caller's description of the printer between them, and the
 * version text takes its number from a macro at compile time. The refusals share one frame that
 * puts the program name in front and the pointer to --help behind, so each public function words
 * only the middle. Nothing but constants is shared, so the functions can be called in any order.
 */
#include "app/usage_text.h"

#include "console/printable_text.h"

#ifndef RANGESTUDY_VERSION
#error "RANGESTUDY_VERSION is set by the build from the project's version"
#endif

namespace rangestudy {

namespace {

// Used for the version line and the start of each refusal. The usage text and seeHelp spell the
// name out themselves, so a new name has to be changed there as well.
constexpr std::string_view programName = "rangestudy";
// Brings its own semicolon and line end, so the wording handed to refusal() must have neither.
constexpr std::string_view seeHelp = "; see 'rangestudy --help'\n";

// The usage text before the hard copy's destination, and after it.
constexpr std::string_view usageBeforeDestination =
    "Usage: rangestudy\n"
    "       rangestudy --batch [FILE] [--delimiter CHAR] [--decimal-comma]\n"
    "                          [--map MAP] [--jobs N]\n"
    "       rangestudy --help | --version\n"
    "\n"
    "Predicts the radio range of a land-mobile radio link for 90% probability of\n"
    "communication, with the modified Egli model. Started without arguments on a\n"
    "terminal of 80 x 24 or larger, it asks for the frequency band, an optional study\n"
    "name and twelve numbers, shows the range in miles, prints a hard copy on request\n"
    "and lets you change any parameter and compute again. The answers may also come\n"
    "from a pipe, one a line.\n"
    "\n"
    "The hard copy goes to ";
// Starts with the full stop that closes the sentence left open above. The destination is therefore
// a bare phrase: "the default printer" gives "The hard copy goes to the default printer." It is
// not wrapped, so a long one makes a long line.
constexpr std::string_view usageAfterDestination =
    ".\n"
    "RANGESTUDY_PRINTER chooses another for a run: cups (the default printer),\n"
    "cups:NAME (the print queue NAME) or the absolute path of a device or file.\n"
    "\n"
    "Options, in any order (-- ends them):\n"
    "  --batch [FILE], --batch=FILE\n"
    "             compute many studies at once: each row of a CSV file (standard\n"
    "             input without FILE or with -) is a study, and the same rows with\n"
    "             their results go to standard output. The header names the\n"
    "             columns, in any order: band, name (may be left out),\n"
    "             tx_power_watts, tx_antenna_gain_db, rx_antenna_gain_db,\n"
    "             tx_line_loss_db, rx_line_loss_db, noise_degradation_db,\n"
    "             sinad_sensitivity_uv, tx_antenna_height_ft, rx_antenna_height_ft,\n"
    "             frequency_mhz, tx_site_elevation_ft, terrain_elevation_ft; any\n"
    "             other column is written back as it is. A cell must be one number\n"
    "             (100, .35, -2.5, 1E3, &H1F); 1,000 or 12 dB is refused by name.\n"
    "             The results: tx_power_dbw, sensitivity_dbw,\n"
    "             effective_tx_height_ft, log_range_miles, range_miles, error,\n"
    "             error_place, input_error, warnings (where the model does not\n"
    "             hold). Optional columns: target_range_miles adds margin_db and\n"
    "             the power, tower height and sensitivity that reach it;\n"
    "             mobile_tx_power_watts with base_sinad_sensitivity_uv adds the\n"
    "             talk-in range, the limiting direction and the imbalance;\n"
    "             site_latitude with site_longitude (WGS 84) places it on the map.\n"
    "  --delimiter CHAR\n"
    "             the cells of the batch are separated by CHAR: , (the default),\n"
    "             ;, |, : or tab\n"
    "  --decimal-comma\n"
    "             the batch's numbers are written with a decimal comma (0,35), as\n"
    "             spreadsheets write them in most of Europe; implies --delimiter ;\n"
    "             unless another is given. The output is written the same way.\n"
    "  --map MAP  write the range circles of the studies with a site to MAP, as\n"
    "             KML when its name ends in .kml, as GeoJSON for .geojson\n"
    "  --jobs N   compute the batch's rows on N threads (1 to 1024; the default is\n"
    "             one for each processor the program may run on). The output is\n"
    "             the same, byte for byte, whatever N.\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and the licence and exit\n"
    "\n"
    "Examples:\n"
    "  rangestudy --batch studies.csv > ranges.csv\n"
    "  rangestudy --batch --decimal-comma studies-semicolon.csv > ranges.csv\n"
    "  rangestudy --batch sites.csv --map sites.kml > plan.csv\n"
    "\n"
    "Exit status: 0 when the dialogue ends normally, the error number (5, 6, 24, 27,\n"
    "57) when an error ends it, 71 when the memory it needs cannot be had at start,\n"
    "64 for an argument it does not take. With --batch: 0 when every row computed,\n"
    "65 when a row failed or the header is wrong, 66 when FILE cannot be opened, 73\n"
    "when MAP cannot be created, 74 when reading or writing fails.\n"
    "\n"
    "More in the manual: man rangestudy\n";

}  // namespace

std::string helpText(std::string_view hardCopyDestination) {
  std::string text(usageBeforeDestination);
  text += hardCopyDestination;
  text += usageAfterDestination;
  return text;
}

std::string versionText() {
  std::string text(programName);
  // Adjacent literals are joined by the compiler, so the macro must expand to a quoted string; a
  // bare 1.0.0 would not compile.
  text += " " RANGESTUDY_VERSION "\n";
  text += "Copyright (c) 2026 The rangestudy project. MIT License, with no warranty.\n";
  return text;
}

namespace {

// "rangestudy: WHAT; see 'rangestudy --help'" and a line end: the frame of every refusal.
std::string refusal(std::string_view what) {
  // Copies the wording into a new string, so callers may pass a temporary: it lives until the
  // call's full expression ends.
  std::string text(programName);
  text += ": ";
  text += what;
  text += seeHelp;
  return text;
}

// 'VALUE', with any byte that is not printable ASCII written as \xNN.
std::string quoted(std::string_view value) { return "'" + printableText(value) + "'"; }

}  // namespace

std::string unexpectedArgumentText(std::string_view argument) {
  // The quotes show where the argument starts and stops, which makes a leading or trailing space
  // visible.
  return refusal("unexpected argument " + quoted(argument));
}

std::string missingValueText(std::string_view option) {
  // With no value to show, the option itself is what gets quoted.
  return refusal("option " + quoted(option) + " needs a value");
}

// The accepted characters are plain text here and again under --delimiter in the usage text; a
// change to the set has to reach both.
std::string badDelimiterText(std::string_view value) {
  return refusal("--delimiter takes , ; | : or tab, not " + quoted(value));
}

// The upper limit comes from the caller, whereas the usage text has 1024 written into it, so a
// different limit also needs that text edited.
std::string badJobsText(std::string_view value, unsigned mostJobs) {
  return refusal("--jobs takes a whole number from 1 to " + std::to_string(mostJobs) + ", not " +
                 quoted(value));
}

std::string badMapFileText(std::string_view file) {
  // Quotes the whole file name as given, not just its ending.
  return refusal("--map FILE ends in .kml or .geojson, not " + quoted(file));
}

std::string conflictingOptionsText(std::string_view first, std::string_view second) {
  // Both names go in without quoted(), so they are expected to be the program's own option
  // spellings: "--help" and "--version" give "--help cannot go with --version". The first is
  // converted because a string_view cannot be joined to a literal with +.
  return refusal(std::string(first) + " cannot go with " + std::string(second));
}

}  // namespace rangestudy
