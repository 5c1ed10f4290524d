#include "app/usage_text.h"

#include "console/printable_text.h"

#ifndef RANGESTUDY_VERSION
#error "RANGESTUDY_VERSION is set by the build from the project's version"
#endif

namespace rangestudy {

namespace {

constexpr std::string_view programName = "rangestudy";

}  // namespace

std::string helpText(std::string_view hardCopyDestination) {
  std::string text =
      "Usage: rangestudy\n"
      "       rangestudy --batch [FILE]\n"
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
  text += hardCopyDestination;
  text +=
      ".\n"
      "RANGESTUDY_PRINTER chooses another for a run: cups (the default printer),\n"
      "cups:NAME (the print queue NAME) or the absolute path of a device or file.\n"
      "\n"
      "Options (the program takes no other arguments):\n"
      "  --batch [FILE]\n"
      "             compute many studies at once: each row of a CSV file (standard\n"
      "             input without FILE) is a study, and a CSV of the studies with\n"
      "             their ranges goes to standard output. The header names the\n"
      "             columns, in any order: band, name (may be left out),\n"
      "             tx_power_watts, tx_antenna_gain_db, rx_antenna_gain_db,\n"
      "             tx_line_loss_db, rx_line_loss_db, noise_degradation_db,\n"
      "             sinad_sensitivity_uv, tx_antenna_height_ft, rx_antenna_height_ft,\n"
      "             frequency_mhz, tx_site_elevation_ft, terrain_elevation_ft\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and the licence and exit\n"
      "\n"
      "Exit status: 0 when the dialogue ends normally, the error number (5, 6, 24, 27,\n"
      "57) when an error ends it, 71 when the memory it needs cannot be had at start,\n"
      "64 for an argument it does not take. With --batch: 0 when every row computed,\n"
      "65 when a row failed or was skipped or the header is wrong, 66 when FILE cannot\n"
      "be opened, 74 when reading or writing fails.\n"
      "\n"
      "More in the manual: man rangestudy\n";
  return text;
}

std::string versionText() {
  std::string text(programName);
  text += " " RANGESTUDY_VERSION "\n";
  text += "Copyright (c) 2026 The rangestudy project. MIT License, with no warranty.\n";
  return text;
}

std::string unexpectedArgumentText(std::string_view argument) {
  std::string text(programName);
  text += ": unexpected argument '";
  text += printableText(argument);
  text += "'; see 'rangestudy --help'\n";
  return text;
}

}  // namespace rangestudy
