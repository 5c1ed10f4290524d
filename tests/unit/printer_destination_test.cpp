/*
 * Checks how a printer setting becomes a port, in the order the program needs it. choosePrinter
 * weighs the environment's value against the configured setting and gives a setting or a refusal;
 * parsePrinterDestination splits a setting into CUPS queue or path; makePrinterPort builds the
 * matching port from the choice. The choice is stricter than the parser, which takes whatever is
 * not a CUPS form as a path.
 */
#include "platform/printer_destination.h"

#include <gtest/gtest.h>

#include "platform/cups_printer_port.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {
namespace {

// Only "cups" itself or the prefix "cups:" selects CUPS, in lower case. "cupsfile" and "CUPS" are
// therefore paths, and an empty queue name stands for the default printer.
TEST(PrinterDestination, CupsDefaultANamedQueueOrAPath) {
  const struct {
    const char* setting;
    bool viaCups;
    const char* name;
  } cases[] = {
      {"cups", true, ""},
      {"cups:", true, ""},
      {"cups:office", true, "office"},
      {"/dev/lp0", false, "/dev/lp0"},
      {"./cups", false, "./cups"},
      {"cupsfile", false, "cupsfile"},
      {"CUPS", false, "CUPS"},
  };
  for (const auto& c : cases) {
    const PrinterDestination destination = parsePrinterDestination(c.setting);
    EXPECT_EQ(destination.viaCups, c.viaCups) << c.setting;
    EXPECT_EQ(destination.name, c.name) << c.setting;
  }
  EXPECT_EQ(describePrinterDestination("cups"), "the default printer (LPDEST=QUEUE picks another)");
  EXPECT_EQ(describePrinterDestination("cups:office"), "the print queue office");
  EXPECT_EQ(describePrinterDestination("/dev/lp0"), "/dev/lp0");
  // The braces build a PrinterChoice with an empty refusal. The temporary that owns the port lives
  // until the comparison is done, so the raw pointer is still valid there.
  EXPECT_NE(dynamic_cast<CupsPrinterPort*>(makePrinterPort({"cups:office", {}}).get()), nullptr);
  EXPECT_NE(dynamic_cast<PosixPrinterPort*>(makePrinterPort({"/dev/lp0", {}}).get()), nullptr);
}

// The environment's value is outside input: taken only when it is exactly one of the
// three forms, and refused (with the value made printable) otherwise.
TEST(PrinterChoice, EnvironmentWinsWhenItIsWellFormedAndIsRefusedOtherwise) {
  // A refused value leaves the setting empty instead of falling back to "cups:office". A space is
  // accepted in a path but not in a queue name, and a line feed is refused even in a path.
  const struct {
    const char* value;  // nullptr: not set
    const char* setting;
    bool refused;
  } cases[] = {
      {nullptr, "cups:office", false},
      {"cups", "cups", false},
      {"cups:lab-2_b.c", "cups:lab-2_b.c", false},
      {"/dev/usb/lp0", "/dev/usb/lp0", false},
      {"/home/ana/report file.txt", "/home/ana/report file.txt", false},
      {"", "", true},
      {"cups:", "", true},
      {"CUPS", "", true},
      {"report.txt", "", true},
      {"./report.txt", "", true},
      {"cups:a b", "", true},
      {"cups:a/b", "", true},
      {"cups:a#b", "", true},
      {"cups:a'b", "", true},
      {"/tmp/a\nb", "", true},
  };
  for (const auto& c : cases) {
    const PrinterChoice choice = choosePrinter(c.value, "cups:office");
    const char* shown = c.value != nullptr ? c.value : "(not set)";
    EXPECT_EQ(choice.setting, c.setting) << shown;
    EXPECT_EQ(!choice.refusal.empty(), c.refused) << shown;
  }
  // A queue name may have 127 characters; one more is refused.
  const std::string name(127, 'q');
  EXPECT_TRUE(choosePrinter(("cups:" + name).c_str(), "cups").refusal.empty());
  EXPECT_FALSE(choosePrinter(("cups:" + name + "q").c_str(), "cups").refusal.empty());
  EXPECT_EQ(choosePrinter("/tmp/\x1b[2J", "cups").refusal,
            "RANGESTUDY_PRINTER '/tmp/\\x1b[2J' is none of cups, cups:NAME with a valid queue "
            "name, or the absolute path of a device or file");
  // A refused choice is a printer that is never ready, with the refusal as its reason.
  const auto refused = makePrinterPort(choosePrinter("", "cups"));
  EXPECT_TRUE(refused->sendByte('x').notReady);
  // rfind with position 0 matches only at the start, so this tests the beginning of the reason and
  // leaves its remaining words free.
  EXPECT_EQ(refused->faultReason().rfind("RANGESTUDY_PRINTER is empty", 0), 0u);
}

TEST(PrintJobTitle, NamesTheProgramAndTheStudyWithinTheLengthOfAName) {
  EXPECT_EQ(printJobTitle(""), "rangestudy");
  EXPECT_EQ(printJobTitle("Hilltop"), "rangestudy: Hilltop");
  // "rangestudy: " takes 12 of 255 characters, so 243 of the name's 255 remain.
  EXPECT_EQ(printJobTitle(std::string(255, 'n')), "rangestudy: " + std::string(243, 'n'));
}

}  // namespace
}  // namespace rangestudy
