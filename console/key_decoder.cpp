// The keyboard byte decoder: a state machine (ground; after ESC; inside CSI, SS3, a
// mouse report, a terminal string or a UTF-8 character). The sequences it knows are
// listed in key_decoder.h.
#include "console/key_decoder.h"

namespace rangestudy {

namespace {

constexpr unsigned char escapeByte = 0x1b;
constexpr unsigned char deleteByte = 0x7f;
constexpr unsigned char controlH = 0x08;
constexpr unsigned char bell = 0x07;
constexpr unsigned char carriageReturn = 0x0d;
constexpr unsigned char lineFeed = 0x0a;
constexpr int mouseReportBytes = 3;  // button, column, row after ESC [ M

// The 8-bit introducers (C1 codes), each the same as ESC and the byte 0x40 below it:
// 0x9B CSI (ESC [), 0x8F SS3 (ESC O), and the terminal strings 0x90 DCS (ESC P),
// 0x98 SOS (ESC X), 0x9D OSC (ESC ]), 0x9E PM (ESC ^), 0x9F APC (ESC _).
constexpr unsigned char sevenBitOffset = 0x40;
constexpr unsigned char stringTerminator = 0x9c;  // ST, also ESC backslash

bool isIntroducer(unsigned char byte) {
  return byte == 0x9b || byte == 0x8f || byte == 0x90 || byte == 0x98 || byte == 0x9d ||
         byte == 0x9e || byte == 0x9f;
}

bool isPrintable(unsigned char byte) { return byte >= 0x20 && byte <= 0x7e; }
// Parameter (0x30-0x3F) or intermediate (0x20-0x2F) byte of a CSI or SS3 sequence.
bool isSequenceBody(unsigned char byte) { return byte >= 0x20 && byte <= 0x3f; }
bool isSequenceFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }
bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xbf; }
bool isCharacterLead(unsigned char byte) { return byte >= 0xc0 && byte <= 0xf7; }

// The continuation bytes a UTF-8 lead byte announces: 1 for 0xC0-0xDF, 2 for
// 0xE0-0xEF, 3 for 0xF0-0xF7.
int continuationsAfter(unsigned char lead) {
  if (lead < 0xe0) return 1;
  return lead < 0xf0 ? 2 : 3;
}

}  // namespace

void KeyDecoder::feed(unsigned char byte, ByteOrigin origin) {
  byteTranslated_ = origin == ByteOrigin::translated;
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
    case State::mouse:
      feedMouse();
      break;
    case State::string:
      feedString(byte);
      break;
    case State::stringEscape:
      feedStringEscape(byte);
      break;
    case State::character:
      feedCharacter(byte);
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

// CR, and a line feed where it is Enter (a pipe's, or one the line discipline made).
bool KeyDecoder::isEnterByte(unsigned char byte) const {
  return byte == carriageReturn || (byte == lineFeed && (lineFeedIsEnter_ || byteTranslated_));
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
  } else if (byte == lineFeed && isEnterByte(byte) && !afterCarriageReturn) {
    emit(KeyKind::enter);
  } else if (byte == escapeByte) {
    state_ = State::escape;
  } else if (isIntroducer(byte)) {
    feedEscape(static_cast<unsigned char>(byte - sevenBitOffset));
  } else if (isCharacterLead(byte)) {
    startCharacter(byte);
  }
}

// The byte after ESC: a CSI or SS3 introducer, a terminal string's, an Alt pair, or
// something that shows the ESC stood alone.
void KeyDecoder::feedEscape(unsigned char byte) {
  sequenceHasParameters_ = false;
  if (byte == '[') {
    state_ = State::csi;
  } else if (byte == 'O') {
    state_ = State::ss3;
  } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
    startString();
  } else if (isPrintable(byte) || byte == deleteByte) {
    state_ = State::ground;
  } else if (isCharacterLead(byte)) {
    startCharacter(byte);  // Alt and a character beyond ASCII
  } else {
    // A control code (another ESC included) cannot follow in a sequence: the ESC was
    // a key of its own, and the byte is taken afresh.
    emit(KeyKind::escape);
    state_ = State::ground;
    feedGround(byte);
  }
}

// Inside CSI or SS3: body bytes up to the final byte; only ESC [ D and ESC O D count,
// and ESC [ M opens a mouse report.
void KeyDecoder::feedSequence(unsigned char byte) {
  if (isSequenceBody(byte)) {
    sequenceHasParameters_ = true;
  } else if (isSequenceFinal(byte)) {
    if (byte == 'D' && !sequenceHasParameters_) emit(KeyKind::left);
    if (byte == 'M' && !sequenceHasParameters_ && state_ == State::csi) {
      state_ = State::mouse;
      bytesAwaited_ = mouseReportBytes;
      return;
    }
    state_ = State::ground;
  } else {
    // Not part of any sequence: the unfinished sequence is dropped.
    state_ = State::ground;
    feedGround(byte);
  }
}

// A byte of a mouse report, whatever its value.
void KeyDecoder::feedMouse() {
  if (--bytesAwaited_ == 0) state_ = State::ground;
}

void KeyDecoder::startString() {
  state_ = State::string;
  stringLength_ = 0;
  bytesAwaited_ = 0;
}

// Inside a terminal string, up to its end. UTF-8 characters in it are followed, so that
// a continuation byte 0x9C is not taken for ST. No terminal report holds a CR: one in
// an unfinished string shows that the introducer was an Alt key typed by mistake, and the
// Enter ends the string and counts, so that the answer is not lost.
void KeyDecoder::feedString(unsigned char byte) {
  const bool continues = bytesAwaited_ > 0 && isContinuation(byte);
  if (!continues) {
    bytesAwaited_ = 0;
    if (isEnterByte(byte)) {
      state_ = State::ground;
      feedGround(byte);
      return;
    }
    if (byte == bell || byte == stringTerminator) {
      state_ = State::ground;
      return;
    }
    if (byte == escapeByte) {
      state_ = State::stringEscape;
      return;
    }
  }
  if (stringLength_ == longestTerminalString) {
    state_ = State::ground;  // the end was lost: from here on the bytes are typed ones
    feedGround(byte);
    return;
  }
  ++stringLength_;
  if (continues) {
    --bytesAwaited_;
  } else if (isCharacterLead(byte)) {
    bytesAwaited_ = continuationsAfter(byte);
  }
}

// After an ESC inside a terminal string: ESC \ is ST, the string's end; any other byte
// shows that the string ended without it and the ESC starts a sequence of its own.
void KeyDecoder::feedStringEscape(unsigned char byte) {
  if (byte == '\\') {
    state_ = State::ground;
    return;
  }
  state_ = State::escape;
  feedEscape(byte);
}

void KeyDecoder::startCharacter(unsigned char lead) {
  state_ = State::character;
  bytesAwaited_ = continuationsAfter(lead);
}

// The continuation bytes of a UTF-8 character; any other byte breaks it off and is
// taken afresh.
void KeyDecoder::feedCharacter(unsigned char byte) {
  if (!isContinuation(byte)) {
    state_ = State::ground;
    feedGround(byte);
    return;
  }
  if (--bytesAwaited_ == 0) state_ = State::ground;
}

void KeyDecoder::emit(KeyKind kind, char character) { keys_.push_back(Key{kind, character}); }

}  // namespace rangestudy
