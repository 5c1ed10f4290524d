// The range study driver: the one control loop of the program.
#pragma once

namespace rangestudy {

// Runs the whole program on this process's terminal, printing to printerDevice.
// Returns the exit status.
int runRangeStudyProgram(const char* printerDevice);

}  // namespace rangestudy
