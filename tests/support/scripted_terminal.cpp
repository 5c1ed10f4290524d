/*
 * Queues typed characters as keys and hands them out one by one, first in, first out; control
 * characters stand for the special keys, and the rest pass through as character keys.
 */
#include "support/scripted_terminal.h"

namespace rangestudy::testing {

void ScriptedTerminal::type(std::string_view keys) {
  for (char c : keys) {
    switch (c) {
      case '\r':
      case '\n':
        keys_.push_back(Key{KeyKind::enter, 0});
        break;
      case '\b':
        keys_.push_back(Key{KeyKind::backspace, 0});
        break;
      case '\x1b':
        keys_.push_back(Key{KeyKind::escape, 0});
        break;
      case '\x02':
        keys_.push_back(Key{KeyKind::left, 0});
        break;
      default:
        keys_.push_back(Key{KeyKind::character, c});
    }
  }
}

std::optional<Key> ScriptedTerminal::nextKey() {
  // An exhausted script gives no key instead of waiting for one.
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace rangestudy::testing
