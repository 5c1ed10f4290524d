/*
 * Checks the Printer's line layout and its handling of port faults. Text goes through printText
 * and endPrintedLine to a recording port, while the Printer tracks the column in an 80-column line
 * to decide on wraps. When the port reports a fault, the Printer turns the status into an error
 * number and calls its handler with that and the location given by the caller. Most tests use a
 * handler that throws, which ends the print call at once.
 */
#include "console/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_printer_port.h"
#include "support/run_ending.h"

namespace rangestudy {
namespace {

struct Fault {
  int errorNumber;
  int location;
};

class PrinterTest : public ::testing::Test {
 protected:
  // Must be declared before printer, whose initializer uses it: members are constructed in the
  // order of their declaration.
  testing::RecordingPrinterPort port;
  Printer printer{port, [](int e, int l) { throw Fault{e, l}; }};
};

TEST_F(PrinterTest, LineEndIsCarriageReturnLineFeed) {
  printer.printText("abc", 1);
  printer.endPrintedLine(1);
  EXPECT_EQ(port.sentBytes, "abc\r\n");
  EXPECT_EQ(printer.printerColumn(), 0u);
}

TEST_F(PrinterTest, FitRuleAndAutomaticWrap) {
  // 55 + 19 + 6 characters fill exactly 80 columns: the wrap sends CR LF after the
  // last one, and the explicit line end that follows leaves an empty printed line.
  printer.printText(std::string(55, 'a'), 1);
  printer.printText(std::string(19, 'n'), 1);
  printer.printText(" miles", 1);
  printer.endPrintedLine(1);
  EXPECT_EQ(port.sentBytes, std::string(55, 'a') + std::string(19, 'n') + " miles\r\n\r\n");
}

// 74 + 7 makes 81, so the item moves whole to a new line. An item of 81 characters fits on no
// line: it still gets a CR LF first, even at column zero, and is then broken after 80. The second
// expected text thus opens with two CR LF, one from endPrintedLine and one from this rule.
TEST_F(PrinterTest, ItemThatDoesNotFitStartsANewLineEvenAtColumnZero) {
  printer.printText(std::string(74, 'a'), 1);
  printer.printText("1234567", 1);
  EXPECT_EQ(port.sentBytes, std::string(74, 'a') + "\r\n1234567");
  port.sentBytes.clear();
  printer.endPrintedLine(1);
  printer.printText(std::string(81, 'b'), 1);
  EXPECT_EQ(port.sentBytes, "\r\n\r\n" + std::string(80, 'b') + "\r\nb");
}

TEST_F(PrinterTest, EmptyTextSendsNothing) {
  printer.printText("", 1);
  EXPECT_TRUE(port.sentBytes.empty());
}

struct StatusCase {
  PrinterStatus status;
  int errorNumber;
};

class PrinterStatusMapping : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PrinterStatusMapping, PrecedenceIsPaperThenFaultThenTimeOut) {
  EXPECT_EQ(printerErrorNumber(GetParam().status), GetParam().errorNumber);
}

// The flags stand in the order paperOut, deviceFault, notReady. Rows with several set show which
// wins, and 0 means no error.
INSTANTIATE_TEST_SUITE_P(
    States, PrinterStatusMapping,
    ::testing::Values(StatusCase{{false, false, false}, 0}, StatusCase{{true, false, false}, 27},
                      StatusCase{{false, true, false}, 57}, StatusCase{{false, false, true}, 24},
                      StatusCase{{true, true, true}, 27}, StatusCase{{false, true, true}, 57},
                      StatusCase{{true, false, true}, 27}));

TEST_F(PrinterTest, FaultAfterAByteStopsAtOnceWithTheCallsLocation) {
  // Counted from one: "c" is the byte that fails. sentBytes includes it, since the port records a
  // byte before refusing it, and "def" is not sent.
  port.failFromByte = 3;
  port.failure.deviceFault = true;
  EXPECT_TRUE(testing::endsTheRun<Fault>([&] { printer.printText("abcdef", 42); }, 57, 42));
  EXPECT_EQ(port.sentBytes, "abc");
}

// Here the handler returns, so the Printer itself must remember the fault. The later calls with
// locations 4 and 5 neither send a byte nor report again.
TEST(PrinterAfterAFault, SendsNothingMoreEvenWhenTheHandlerReturns) {
  testing::RecordingPrinterPort port;
  port.failFromByte = 2;
  port.failure.notReady = true;
  std::vector<Fault> faults;
  Printer printer{port, [&faults](int e, int l) { faults.push_back({e, l}); }};
  printer.printText("abcdef", 3);
  printer.endPrintedLine(4);
  printer.printText("more", 5);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].errorNumber, 24);
  EXPECT_EQ(faults[0].location, 3);
  EXPECT_EQ(port.sentBytes, "ab");
}

TEST_F(PrinterTest, FaultAtALineEndIsReported) {
  // The second byte is the CR of the line end, so the LF is not sent.
  port.failFromByte = 2;
  port.failure.paperOut = true;
  printer.printText("a", 7);
  EXPECT_THROW(printer.endPrintedLine(7), Fault);
  EXPECT_EQ(port.sentBytes, "a\r");
}

TEST_F(PrinterTest, ReportIsFramedAndAFaultAtItsEndCarriesTheEndsLocation) {
  printer.beginReport("Name");
  printer.printText("a", 3);
  printer.endPrintedLine(3);
  // Set after the text has gone through, so that endReport alone fails and reports its own
  // location 9, not the 3 of the text. The port still records the end mark.
  port.endFailure.notReady = true;
  try {
    printer.endReport(9);
    FAIL() << "no fault reported";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.errorNumber, 24);
    EXPECT_EQ(fault.location, 9);
  }
  EXPECT_EQ(port.framedBytes, "[begin Name]a\r\n[end]");
}

}  // namespace
}  // namespace rangestudy
