// Turns the bytes typed at the keyboard into the keys of the answer line editor.
//
// Byte sequences it recognises (everything else is dropped, never shown as text):
//   32-126               the character itself
//   127, 8 (Ctrl-H)      Backspace
//   13                   Enter; 10 too when the input is not a terminal or the byte was
//                        translated by the terminal's own line discipline (a CR LF pair
//                        then counts as one Enter)
//   ESC [ D, ESC O D     Left arrow (also with the 8-bit introducers 0x9B and 0x8F)
//   ESC alone            Esc, once no further byte came within the delay
//   ESC [ p* i* f        any other CSI sequence: parameters 0x30-0x3F, intermediates
//   0x9B p* i* f         0x20-0x2F, final 0x40-0x7E; consumed whole and ignored
//   ESC O p* f, 0x8F ..  any other SS3 sequence (the same byte classes); ignored
//   ESC [ M b x y        an X10 mouse report: the three bytes after M, whatever they are;
//                        ignored
//   ESC ] .. BEL or ST   a terminal string: OSC (ESC ] or 0x9D), DCS (ESC P or 0x90), APC
//   ESC P, _, ^, X ..    (ESC _ or 0x9F), PM (ESC ^ or 0x9E), SOS (ESC X or 0x98), ended
//   0x9D, 0x90, ..       by BEL, ST (ESC \ or 0x9C) or an ESC that starts a new sequence;
//                        at most `longestTerminalString` bytes long, after which the bytes
//                        count as typed again; ignored. A terminal string never holds a
//                        CR: an Enter (CR, or a line feed that is Enter) ends an
//                        unfinished one and counts, so an Alt-], Alt-P, Alt-_, Alt-^ or
//                        Alt-X typed by mistake never swallows the Enter after it
//   0xC0-0xF7 0x80-0xBF* a UTF-8 character, its lead byte and the continuation bytes it
//                        announces; ignored as one key (also after ESC, as an Alt key)
//   ESC x                x printable or DEL (an Alt key); ignored
// A sequence cut short by the delay is dropped whole. A control code inside a CSI or
// SS3 sequence ends it unfinished (dropped) and is then taken as a byte of its own, as
// is a byte that breaks off a UTF-8 character. Tab, the other control codes, the other
// C1 codes (0x80-0x9F not listed), continuation bytes that follow no lead byte and the
// bytes 0xF8-0xFF are ignored.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "console/key.h"

namespace rangestudy {

// A terminal string (OSC, DCS, APC, PM, SOS) longer than this has lost its end: what
// follows is taken as typed. Terminal reports are far shorter.
inline constexpr std::size_t longestTerminalString = 512;

// Where a byte of a terminal's input comes from.
enum class ByteOrigin {
  raw,         // as the keyboard sent it
  translated,  // through the terminal's own line discipline (typed while the terminal
               // was not in raw mode), which turned an Enter into a line feed
};

// The keyboard's byte stream, one byte at a time, to keys; no clock of its own.
class KeyDecoder {
 public:
  // `lineFeedIsEnter`: the input is a pipe or a file, where lines end with 10.
  explicit KeyDecoder(bool lineFeedIsEnter = false) : lineFeedIsEnter_(lineFeedIsEnter) {}

  // Takes the next byte; any keys it completes can then be taken with `takeKey`.
  void feed(unsigned char byte, ByteOrigin origin = ByteOrigin::raw);
  // No further byte came within the delay: a lone ESC becomes Esc, a cut-short
  // sequence is dropped.
  void expireDelay();
  // True while the bytes so far may be the start of a sequence: the caller then waits
  // for the delay before calling `expireDelay`.
  [[nodiscard]] bool awaitingMore() const { return state_ != State::ground; }
  // The oldest decoded key not yet taken.
  std::optional<Key> takeKey();

 private:
  enum class State { ground, escape, csi, ss3, mouse, string, stringEscape, character };

  [[nodiscard]] bool isEnterByte(unsigned char byte) const;
  void feedGround(unsigned char byte);
  void feedEscape(unsigned char byte);
  void feedSequence(unsigned char byte);
  void feedMouse();
  void feedString(unsigned char byte);
  void feedStringEscape(unsigned char byte);
  void feedCharacter(unsigned char byte);
  void startCharacter(unsigned char lead);
  void startString();
  void emit(KeyKind kind, char character = 0);

  bool lineFeedIsEnter_;
  bool byteTranslated_ = false;  // the byte being fed went through the line discipline
  State state_ = State::ground;
  bool sequenceHasParameters_ = false;  // a CSI or SS3 sequence had bytes before its final
  bool lastWasCarriageReturn_ = false;
  int bytesAwaited_ = 0;  // of a mouse report, or continuation bytes of a UTF-8 character
  std::size_t stringLength_ = 0;
  std::deque<Key> keys_;
};

}  // namespace rangestudy
