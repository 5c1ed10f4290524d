// The batch front end: studies as CSV in, their results as CSV out, with the dialogue's
// conversions, arithmetic, display form, error numbers and check places.
#pragma once

#include <istream>
#include <ostream>

namespace rangestudy {

// Exit statuses of a batch run, those of sysexits.h.
inline constexpr int batchSucceeded = 0;
inline constexpr int batchUsageError = 64;  // the command line is wrong
inline constexpr int batchDataError = 65;   // a wrong header, or a row failed or was skipped
inline constexpr int batchNoInput = 66;     // the file cannot be opened
inline constexpr int batchIoError = 74;     // reading the input or writing the output failed

// Reads a header and the studies from input and writes the header, each study's row in
// input order and nothing else to output; what is wrong with the header or a row of the
// CSV goes to errors, one line each with its line number. Memory stays the same however
// many rows. Returns the exit status.
int runBatch(std::istream& input, std::ostream& output, std::ostream& errors);

}  // namespace rangestudy
