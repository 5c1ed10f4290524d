// The keyboard byte decoder: a four-state machine (ground, after ESC, inside CSI,
// inside SS3). The sequences it knows are listed in key_decoder.h.
#include "console/key_decoder.h"

namespace rangestudy {

namespace {

constexpr unsigned char escapeByte = 0x1b;
constexpr unsigned char deleteByte = 0x7f;
constexpr unsigned char controlH = 0x08;
constexpr unsigned char carriageReturn = 0x0d;
constexpr unsigned char lineFeed = 0x0a;

bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7e; }
// Parameter (0x30-0x3F) or intermediate (0x20-0x2F) byte of a CSI or SS3 sequence.
bool isSequenceBody(unsigned char byte) { return byte >= 0x20 && byte <= 0x3f; }
bool isSequenceFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

}  // namespace

void KeyDecoder::feed(unsigned char byte) {
  switch (state_) {
    case State::ground:
      feedGround(byte);
      break;
    case State::escape:
      feedEscape(byte);
      break;
    case State::csi:
    case State::ss3:
      feedSequence(byte);
      break;
  }
}

void KeyDecoder::expireDelay() {
  if (state_ == State::escape) emit(KeyKind::escape);
  state_ = State::ground;
}

std::optional<Key> KeyDecoder::takeKey() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

// Outside a sequence: characters, the editing keys, the start of a sequence.
void KeyDecoder::feedGround(unsigned char byte) {
  const bool afterCarriageReturn = lastWasCarriageReturn_;
  lastWasCarriageReturn_ = byte == carriageReturn;
  if (isPrintable(byte)) {
    emit(KeyKind::character, static_cast<char>(byte));
  } else if (byte == deleteByte || byte == controlH) {
    emit(KeyKind::backspace);
  } else if (byte == carriageReturn) {
    emit(KeyKind::enter);
  } else if (byte == lineFeed && lineFeedIsEnter_ && !afterCarriageReturn) {
    emit(KeyKind::enter);
  } else if (byte == escapeByte) {
    state_ = State::escape;
  }
}

// The byte after ESC: a CSI or SS3 introducer, an Alt pair, or something that shows
// the ESC stood alone.
void KeyDecoder::feedEscape(unsigned char byte) {
  sequenceHasParameters_ = false;
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (isPrintable(byte) || byte == deleteByte) {
    state_ = State::ground;
  } else {
    // A control code (another ESC included) cannot follow in a sequence: the ESC was
    // a key of its own, and the byte is taken afresh.
    emit(KeyKind::escape);
    state_ = State::ground;
    feedGround(byte);
  }
}

// Inside CSI or SS3: body bytes up to the final byte; only ESC [ D and ESC O D count.
void KeyDecoder::feedSequence(unsigned char byte) {
  if (isSequenceBody(byte)) {
    sequenceHasParameters_ = true;
  } else if (isSequenceFinal(byte)) {
    if (byte == 'D' && !sequenceHasParameters_) emit(KeyKind::left);
    state_ = State::ground;
  } else {
    // Not part of any sequence: the unfinished sequence is dropped.
    state_ = State::ground;
    feedGround(byte);
  }
}

void KeyDecoder::emit(KeyKind kind, char character) { keys_.push_back(Key{kind, character}); }

}  // namespace rangestudy
