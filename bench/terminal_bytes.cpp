// Terminal bytes: how many bytes the program writes to an 80 x 24 pseudo-terminal for whole
// sessions typed one key at a time, against the characters that become visible.
//
// A visible character is a cell of the terminal (as libvterm shows it) that, from one frame
// to the next, comes to hold a non-blank character it did not hold before. A frame is what
// the screen shows once the program has answered one key (its echo, or the next question).
// The count starts from the blank screen and sums over every frame of the session; a cell
// that is cleared and rewritten with the same character in one frame does not count again.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"
#include "study_screens.h"

namespace rangestudy::bench {

namespace {

using testing::PtySession;
using testing::VtermScreen;

const std::string program = RANGESTUDY_BENCH_PROGRAM;
const std::string printerFile = RANGESTUDY_BENCH_PRINTER;

constexpr int screenHeight = 24;
constexpr int screenWidth = 80;

// The printer file must exist before the program sends its first report byte.
void emptyPrinterFile() {
  const int fd = open(printerFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + printerFile);
  close(fd);
}

// Counts the cells that come to show a new non-blank character from one frame to the next.
class VisibleCounter {
 public:
  VisibleCounter() : previous_(screenHeight, std::string(screenWidth, ' ')) {}

  // Compares the screen with the last frame taken; returns the newly visible characters.
  std::size_t take(const VtermScreen& screen) {
    std::size_t fresh = 0;
    for (int r = 0; r < screenHeight; ++r) {
      const std::string row = screen.row(r);
      for (int c = 0; c < screenWidth; ++c) {
        if (row[c] != ' ' && row[c] != previous_[r][c]) ++fresh;
      }
      previous_[r] = row;
    }
    total_ += fresh;
    return fresh;
  }
  [[nodiscard]] std::size_t total() const { return total_; }

 private:
  std::vector<std::string> previous_;
  std::size_t total_ = 0;
};

// What one kind of output costs: how often it occurs and its bytes.
struct ByteClass {
  std::size_t count = 0;
  std::size_t bytes = 0;
};

// The name of a control sequence: its final byte and private marker decide it.
std::string sequenceName(std::string_view sequence) {
  const char final = sequence.back();
  const bool isPrivate = sequence.size() > 2 && sequence[2] == '?';
  if (isPrivate && sequence.find("25") != std::string_view::npos) return "DECTCEM cursor show/hide";
  if (isPrivate && sequence.find('7') != std::string_view::npos) return "DECAWM autowrap";
  switch (final) {
    case 'H':
      return "CUP cursor position";
    case 'J':
      return "ED erase display";
    case 'K':
      return "EL erase line tail";
    case 'r':
      return "DECSTBM scroll region";
    case 'A':
      return "CUU cursor up";
    case 'B':
      return "CUD cursor down";
    case 'C':
      return "CUF cursor forward";
    case 'D':
      return "CUB cursor back";
    case 'G':
      return "CHA cursor column";
    default:
      return std::string("CSI ") + final;
  }
}

// Splits the output into text, control bytes and control sequences, and sums each kind.
std::map<std::string, ByteClass> classifyBytes(std::string_view out) {
  std::map<std::string, ByteClass> classes;
  const auto add = [&](const std::string& name, std::size_t bytes) {
    classes[name].count += 1;
    classes[name].bytes += bytes;
  };
  for (std::size_t i = 0; i < out.size();) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7e)) ++end;
      const std::size_t length = std::min(end + 1, out.size()) - i;
      add(sequenceName(out.substr(i, length)), length);
      i += length;
    } else if (byte == 0x1b) {
      add("ESC other", std::min<std::size_t>(2, out.size() - i));
      i += 2;
    } else if (byte >= 32 && byte <= 126) {
      std::size_t end = i;
      while (end < out.size() && out[end] >= 32 && out[end] <= 126) ++end;
      add("text (printable bytes)", end - i);
      i = end;
    } else {
      const char* names[] = {"BS", "HT", "LF", "VT", "FF", "CR"};
      add(byte == 7 ? "BEL" : (byte >= 8 && byte <= 13 ? names[byte - 8] : "other control"), 1);
      ++i;
    }
  }
  return classes;
}

// The text of the cursor's row up to the cursor.
std::string textBeforeCursor(const VtermScreen& screen) {
  return screen.row(screen.cursorRow()).substr(0, static_cast<std::size_t>(screen.cursorColumn()));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The program on a pseudo-terminal, typed into one key at a time as a person would: each
// key waits for the program's answer to the one before, so every frame stands alone.
class TypedSession {
 public:
  TypedSession() : session_(program, {screenHeight, screenWidth}) {}

  // Waits for the whole start-up screen, up to the Enter gate's prompt.
  void awaitStartup() {
    await("the start-up screen", [](const VtermScreen& s) {
      return s.cursorVisible() &&
             endsWith(textBeforeCursor(s), std::string(testing::gatePrompt) + "? ");
    });
    frame();
  }

  // Types one printable character and waits for its echo; returns the bytes it caused.
  std::size_t typeCharacter(char c) {
    const std::size_t before = session_.bytesReceived();
    const int row = session_.screen().cursorRow();
    const int column = session_.screen().cursorColumn();
    session_.type(std::string_view(&c, 1));
    await(std::string("the echo of '") + c + "'", [&](const VtermScreen& s) {
      return session_.bytesReceived() > before &&
             (s.cursorRow() != row || s.cursorColumn() != column);
    });
    frame();
    // A bell that the tone thread rings meanwhile belongs to the beep, not to the echo.
    const std::string_view echo = std::string_view(session_.output()).substr(before);
    const auto bytes =
        echo.size() - static_cast<std::size_t>(std::count(echo.begin(), echo.end(), '\a'));
    echoBytes_.push_back(bytes);
    return bytes;
  }

  // Types the text one key at a time, then Enter, and waits for the next prompt.
  void answer(std::string_view text, std::string_view nextPrompt) {
    for (char c : text) typeCharacter(c);
    const std::size_t before = session_.bytesReceived();
    session_.type("\r");
    const std::string shown = std::string(nextPrompt) + "? ";
    await("the prompt \"" + shown + "\"", [&](const VtermScreen& s) {
      return session_.bytesReceived() > before && s.cursorVisible() &&
             endsWith(textBeforeCursor(s), shown);
    });
    frame();
  }

  // Types the last answer and waits for the program to end.
  void answerLast(std::string_view text) {
    for (char c : text) typeCharacter(c);
    session_.type("\r");
    const testing::ProcessEnd end = session_.waitExit();
    if (end != testing::ProcessEnd::exitedWith(0))
      throw std::runtime_error("the program did not end with status 0");
    frame();
  }

  // Answers the gate, the band, the name question and the twelve numeric questions of the
  // typical study, up to the hard-copy question under the first result.
  void enterTypicalStudy() {
    answer("", testing::bandPrompt);
    answer("2", testing::namePrompt);
    answer("n", testing::numericPrompts[0]);
    for (std::size_t i = 0; i + 1 < testing::numericPrompts.size(); ++i)
      answer(testing::typicalAnswers[i], testing::numericPrompts[i + 1]);
    answer(testing::typicalAnswers.back(), testing::hardCopyPrompt);
  }

  [[nodiscard]] std::size_t bytes() const { return session_.bytesReceived(); }
  [[nodiscard]] std::size_t visible() const { return visible_.total(); }
  [[nodiscard]] std::size_t frames() const { return frames_; }
  [[nodiscard]] const std::vector<std::size_t>& echoBytes() const { return echoBytes_; }
  [[nodiscard]] const std::string& output() const { return session_.output(); }
  [[nodiscard]] int bells() const { return session_.screen().bells(); }

 private:
  void await(const std::string& what, const std::function<bool(const VtermScreen&)>& ready) {
    if (!session_.waitFor(ready))
      throw std::runtime_error("no " + what + " came:\n" +
                               testing::describeScreen(session_.screen()));
  }
  void frame() {
    visible_.take(session_.screen());
    ++frames_;
  }

  PtySession session_;
  VisibleCounter visible_;
  std::size_t frames_ = 0;
  std::vector<std::size_t> echoBytes_;
};

double ratio(std::size_t a, std::size_t b) {
  return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b);
}

double echoAverage(const std::vector<std::size_t>& echoes) {
  return ratio(std::accumulate(echoes.begin(), echoes.end(), std::size_t{0}), echoes.size());
}

// The printable bytes of the output: blanks, and non-blank characters beyond the visible
// ones (cells rewritten with what they already showed, as after an erase of the display).
struct TextCost {
  std::size_t printable = 0;
  std::size_t blanks = 0;
  std::size_t resent = 0;
};

TextCost textCost(std::string_view output, std::size_t visible) {
  TextCost cost;
  bool inSequence = false;
  for (std::size_t i = 0; i < output.size(); ++i) {
    const char c = output[i];
    if (c == 0x1b && i + 1 < output.size() && output[i + 1] == '[') {
      inSequence = true;
      ++i;
      continue;
    }
    if (inSequence) {
      inSequence = c < 0x40 || c > 0x7e;
      continue;
    }
    if (c < 32 || c > 126) continue;
    ++cost.printable;
    if (c == ' ') ++cost.blanks;
  }
  const std::size_t nonBlank = cost.printable - cost.blanks;
  cost.resent = nonBlank > visible ? nonBlank - visible : 0;
  return cost;
}

void printBreakdown(const std::string& output) {
  std::printf("    %-28s %8s %8s\n", "what", "count", "bytes");
  for (const auto& [name, cost] : classifyBytes(output))
    std::printf("    %-28s %8zu %8zu\n", name.c_str(), cost.count, cost.bytes);
}

// Where the raw output of each session is kept for a closer look; empty: nowhere.
std::string dumpDirectory;

void dumpOutput(const std::string& name, const std::string& output) {
  if (dumpDirectory.empty()) return;
  std::ofstream(dumpDirectory + "/" + name, std::ios::binary | std::ios::trunc) << output;
}

void printSession(const char* title, const TypedSession& s) {
  std::printf("%s\n", title);
  std::printf("  bytes written:              %8zu\n", s.bytes());
  std::printf("  visible characters:         %8zu\n", s.visible());
  std::printf("  frames (keys answered):     %8zu\n", s.frames());
  std::printf("  bells:                      %8d\n", s.bells());
  std::printf("  bytes per visible character: %7.3f   (goal <= 1.5)\n",
              ratio(s.bytes(), s.visible()));
  std::printf("  bytes per echoed character:  %7.3f   (%zu typed characters; goal <= 1.2)\n",
              echoAverage(s.echoBytes()), s.echoBytes().size());
  printBreakdown(s.output());
  const TextCost text = textCost(s.output(), s.visible());
  std::printf("  printable bytes: %zu = %zu visible + %zu blanks + %zu characters sent again\n",
              text.printable, s.visible(), text.blanks, text.resent);
  std::printf("    (sent again: a cell rewritten with the character it already showed)\n");
}

// The typical run: the typical study, a printed report, and no rerun.
void typicalRun() {
  emptyPrinterFile();
  TypedSession s;
  s.awaitStartup();
  const std::size_t startupBytes = s.bytes();
  const std::size_t startupVisible = s.visible();
  s.enterTypicalStudy();
  s.answer("y", testing::rerunPrompt);
  s.answerLast("n");
  std::printf("Start-up screen alone\n");
  std::printf("  bytes written:              %8zu\n", startupBytes);
  std::printf("  visible characters:         %8zu\n", startupVisible);
  std::printf("  bytes per visible character: %7.3f\n\n", ratio(startupBytes, startupVisible));
  printSession("Typical run (gate, band 2, no name, twelve answers, report, no rerun)", s);
  dumpOutput("typical-run.out", s.output());
}

// The typical study followed by twenty reruns, each changing the transmitter power.
void twentyReruns() {
  constexpr int reruns = 20;
  TypedSession s;
  s.awaitStartup();
  s.enterTypicalStudy();
  s.answer("n", testing::rerunPrompt);
  const std::size_t bytesBefore = s.bytes();
  const std::size_t visibleBefore = s.visible();
  for (int i = 0; i < reruns; ++i) {
    s.answer("y", testing::choicePrompt);
    s.answer("2", "What is new power");
    s.answer(std::to_string(50 + 5 * i), testing::hardCopyPrompt);
    s.answer("n", testing::rerunPrompt);
  }
  const std::size_t cycleBytes = s.bytes() - bytesBefore;
  const std::size_t cycleVisible = s.visible() - visibleBefore;
  s.answerLast("n");
  printSession("Session of 20 reruns (typical study, then 20 x power changed, no reports)", s);
  dumpOutput("twenty-reruns.out", s.output());
  std::printf("  one rerun cycle (y, 2, power, n): %.1f bytes, %.1f visible characters, %.3f\n",
              ratio(cycleBytes, reruns), ratio(cycleVisible, reruns),
              ratio(cycleBytes, cycleVisible));
}

// A 255-character study name typed one key at a time: the output each key causes.
void longAnswer() {
  constexpr std::size_t length = 255;
  TypedSession s;
  s.awaitStartup();
  s.answer("", testing::bandPrompt);
  s.answer("2", testing::namePrompt);
  s.answer("y", testing::studyNamePrompt);
  std::vector<std::size_t> echoes;
  for (std::size_t i = 0; i < length; ++i) {
    static constexpr std::string_view alphabet =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    echoes.push_back(s.typeCharacter(alphabet[i % alphabet.size()]));
  }
  const std::size_t total = std::accumulate(echoes.begin(), echoes.end(), std::size_t{0});
  std::map<std::size_t, std::size_t> histogram;
  for (std::size_t e : echoes) ++histogram[e];
  dumpOutput("long-answer.out", s.output());
  std::printf("A 255-character answer typed one key at a time (at the study name prompt)\n");
  std::printf("  bytes for the whole answer: %8zu\n", total);
  std::printf("  bytes per echoed character:  %7.3f   (goal <= 1.2)\n", ratio(total, length));
  std::printf("  keys by the bytes they caused:");
  for (const auto& [bytes, keys] : histogram) std::printf("  %zu bytes: %zu keys;", bytes, keys);
  std::printf("\n");
}

}  // namespace

}  // namespace rangestudy::bench

// With a directory as its argument, the raw output of each session is also kept there.
int main(int argc, char** argv) {
  if (argc > 1) rangestudy::bench::dumpDirectory = argv[1];
  try {
    std::printf("== Terminal bytes (pseudo-terminal of 80 x 24, one key per write)\n\n");
    rangestudy::bench::typicalRun();
    std::printf("\n");
    rangestudy::bench::twentyReruns();
    std::printf("\n");
    rangestudy::bench::longAnswer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terminal bytes: %s\n", e.what());
    return 1;
  }
  return 0;
}
