// The least a C++ program of this kind does before its first screen: the same shared
// libraries loaded, one thread started that waits (as the tone timer does), the Enter
// gate's prompt written in one write. Start-up times it beside the program.
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

int main() {
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  std::thread timer([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return stopping; });
  });
  const std::string frame = "\x1b[2J\x1b[21HPress ENTER to continue? \x1b[?25h";
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, frame.data(), frame.size());
  pause();  // ended by a signal, like the program at its gate
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  timer.join();
  return 0;
}
