// A scripted terminal that keeps the screen as it stands when each answer is entered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/screen_snapshot.h"
#include "support/scripted_terminal.h"

namespace rangestudy::testing {

// The keys of the answers, each followed by Enter.
std::string answerKeys(const std::vector<std::string>& answers);

// Keeps a snapshot of the last presented screen at every Enter taken after the first
// presentation.
class AnswerScreens : public ScriptedTerminal {
 public:
  std::optional<Key> nextKey() override;

  std::vector<ScreenLines> screens;
};

}  // namespace rangestudy::testing
