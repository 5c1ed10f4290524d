// Snapshots of the screen model as text, for comparing whole screens and single rows.
#pragma once

#include <string>
#include <vector>

#include "console/screen_model.h"

namespace rangestudy::testing {

// The rows of a screen, top first, each without its trailing blanks.
using ScreenLines = std::vector<std::string>;

// The line without its trailing blanks.
std::string withoutTrailingBlanks(std::string line);

// One row of the screen (0-based), trailing blanks removed.
std::string rowText(const ScreenModel& screen, int row);

// Every row of the screen, trailing blanks removed.
ScreenLines screenLines(const ScreenModel& screen);

// The expected screen: the given lines from the top, the rest blank; trailing blanks,
// as after a prompt with an empty answer, do not count.
ScreenLines screenOf(ScreenLines lines);

}  // namespace rangestudy::testing
