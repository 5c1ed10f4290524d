#include "platform/printer_destination.h"

#include <gtest/gtest.h>

#include "platform/cups_printer_port.h"
#include "platform/posix_printer_port.h"

namespace rangestudy {
namespace {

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
  EXPECT_NE(dynamic_cast<CupsPrinterPort*>(makePrinterPort("cups:office").get()), nullptr);
  EXPECT_NE(dynamic_cast<PosixPrinterPort*>(makePrinterPort("/dev/lp0").get()), nullptr);
}

TEST(PrintJobTitle, NamesTheProgramAndTheStudyWithinTheLengthOfAName) {
  EXPECT_EQ(printJobTitle(""), "rangestudy");
  EXPECT_EQ(printJobTitle("Hilltop"), "rangestudy: Hilltop");
  EXPECT_EQ(printJobTitle(std::string(255, 'n')), "rangestudy: " + std::string(243, 'n'));
}

}  // namespace
}  // namespace rangestudy
