#include "study/startup_screen.h"

#include <array>
#include <string_view>

#include "console/answer_conversion.h"

namespace rangestudy {

namespace {

// Lines 1 to 20 of the start-up screen; the gate prompt follows on line 21. Lines 1 to
// 7 are the notice block: the rights line, the program line and the address block
// (29, 28 and 25 blanks of indentation, two trailing blanks on the first two).
constexpr std::array<std::string_view, 20> startupLines = {
    "rangestudy 1.0   (c) 2026 the rangestudy project, free to use, copy and share",
    "",
    "Radio range study for land-mobile radio links",
    "",
    "                             The rangestudy project  ",
    "                            Radio Range Studies Desk  ",
    "                         Signal Town, Coverage County 00000",
    "",
    "",
    "",
    "",
    "",
    "This program computes the predicted radio range based on the modified",
    "",
    "Egli model described in Varnholt's book: Land Mobile Radio Systems.",
    "",
    "Just enter the data for the variable parameters at the prompts.",
    "",
    "Run with Num-Lock ON and Caps-Lock OFF",
    "",
};

constexpr std::string_view enterGatePrompt = "Press ENTER to continue";

}  // namespace

void showStartupScreen(Console& console, DialogueState& dialogue) {
  console.clearScreen();
  for (std::string_view line : startupLines) {
    console.writeText(line);
    console.endLine();
  }
  do {
    dialogue.continueAnswer = console.askText(enterGatePrompt);
  } while (sameText(dialogue.continueAnswer, "!"));
}

}  // namespace rangestudy
