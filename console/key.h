// The keys the answer line editor acts on; every other key never leaves the decoder.
#pragma once

namespace rangestudy {

enum class KeyKind { character, backspace, left, escape, enter };

struct Key {
  KeyKind kind = KeyKind::enter;
  char character = 0;  // codes 32 to 126, for KeyKind::character only

  friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace rangestudy
