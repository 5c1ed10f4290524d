// Entry point: runs one range study on this terminal.
#include "study/range_study_driver.h"

#ifndef RANGESTUDY_PRINTER_DEVICE
#define RANGESTUDY_PRINTER_DEVICE "/dev/lp0"
#endif

int main() { return rangestudy::runRangeStudyProgram(RANGESTUDY_PRINTER_DEVICE); }
