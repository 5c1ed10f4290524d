// The answer line editor.
#pragma once

#include <cstddef>
#include <string>

#include "console/screen_model.h"
#include "console/terminal.h"

namespace rangestudy {

inline constexpr std::size_t maxAnswerLength = 255;

// Thrown when the keyboard has nothing more to give (pipe closed, hang-up): the run
// then ends as at its normal end.
struct InputEnded {};

// Collects one answer line at the cursor, echoing it on the screen, until Enter.
// Throws InputEnded when the keyboard ends first.
std::string readAnswerLine(ScreenModel& screen, Terminal& terminal);

}  // namespace rangestudy
