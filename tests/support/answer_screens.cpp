/*
 * Turns a list of answers into scripted keys and, as each Enter is taken, saves the last presented
 * frame, before the caller can react to the key.
 */
#include "support/answer_screens.h"

namespace rangestudy::testing {

std::string answerKeys(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& answer : answers) keys += answer + "\r";
  return keys;
}

std::optional<Key> AnswerScreens::nextKey() {
  std::optional<Key> key = ScriptedTerminal::nextKey();
  if (key && key->kind == KeyKind::enter && presents > 0) screens.push_back(screenLines(lastFrame));
  return key;
}

}  // namespace rangestudy::testing
