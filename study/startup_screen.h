// The start-up screen and its Enter gate.
#pragma once

#include "console/console.h"
#include "study/study_parameters.h"

namespace rangestudy {

// Clears the screen, writes the start-up text and holds the Enter gate: the gate
// prompt is asked again for as long as the answer is exactly "!".
void showStartupScreen(Console& console, DialogueState& dialogue);

}  // namespace rangestudy
