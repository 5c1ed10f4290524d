// A run that a printer error ends, as the end-to-end tests see it: the typical study up
// to its hard copy, the place of the print call that sent a byte of the report, and the
// checks of the ending (exit status, screen with its error line, terminal given back).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace rangestudy::testing {

// The place of the print call that sent the n-th byte (1-based) of the typical report.
int placeOfByte(std::size_t n);

// The error line as the error ending writes it, trailing blank removed.
std::string errorLine(int errorNumber, int place);

// The first result, "y" to the hard-copy question, an empty line, the error line.
std::vector<std::string> screenAfterPrinterError(int errorNumber, int place);

// Enters the typical study and answers "y" to the hard-copy question.
::testing::AssertionResult askForTheReport(PtySession& session);

// Checks the end of a run that a printer error ended: its exit status, the screen with
// the error line below the hard-copy answer, the terminal given back, and below the
// error line the one line that standard error then says why: "rangestudy: " and the
// reason, as a terminal of 80 columns wraps it.
void expectPrinterErrorEnding(PtySession& session, int errorNumber, int place,
                              std::string_view reason,
                              std::chrono::milliseconds timeout = defaultWaitTimeout);

}  // namespace rangestudy::testing
