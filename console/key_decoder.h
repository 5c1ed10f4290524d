// Turns the bytes typed at the keyboard into the keys of the answer line editor.
//
// Byte sequences it recognises (everything else is dropped, never shown as text):
//   32-126               the character itself
//   127, 8 (Ctrl-H)      Backspace
//   13                   Enter; 10 too when the input is not a terminal (a CR LF
//                        pair then counts as one Enter)
//   ESC [ D, ESC O D     Left arrow
//   ESC alone            Esc, once no further byte came within the delay
//   ESC [ p* i* f        any other CSI sequence: parameters 0x30-0x3F, intermediates
//                        0x20-0x2F, final 0x40-0x7E; consumed whole and ignored
//   ESC O p* f           any other SS3 sequence (the same byte classes); ignored
//   ESC x                x printable or DEL (an Alt key); ignored
// A sequence cut short by the delay is dropped whole. A control code inside a CSI or
// SS3 sequence ends it unfinished (dropped) and is then taken as a byte of its own.
// Tab, the other control codes and the bytes above 127 are ignored.
#pragma once

#include <deque>
#include <optional>

#include "console/key.h"

namespace rangestudy {

// The keyboard's byte stream, one byte at a time, to keys; no clock of its own.
class KeyDecoder {
 public:
  // `lineFeedIsEnter`: the input is a pipe or a file, where lines end with 10.
  explicit KeyDecoder(bool lineFeedIsEnter = false) : lineFeedIsEnter_(lineFeedIsEnter) {}

  // Takes the next byte; any keys it completes can then be taken with `takeKey`.
  void feed(unsigned char byte);
  // No further byte came within the delay: a lone ESC becomes Esc, a cut-short
  // sequence is dropped.
  void expireDelay();
  // True while the bytes so far may be the start of a sequence: the caller then waits
  // for the delay before calling `expireDelay`.
  [[nodiscard]] bool awaitingMore() const { return state_ != State::ground; }
  // The oldest decoded key not yet taken.
  std::optional<Key> takeKey();

 private:
  enum class State { ground, escape, csi, ss3 };

  void feedGround(unsigned char byte);
  void feedEscape(unsigned char byte);
  void feedSequence(unsigned char byte);
  void emit(KeyKind kind, char character = 0);

  bool lineFeedIsEnter_;
  State state_ = State::ground;
  bool sequenceHasParameters_ = false;  // a CSI or SS3 sequence had bytes before its final
  bool lastWasCarriageReturn_ = false;
  std::deque<Key> keys_;
};

}  // namespace rangestudy
