// A stand-in for the scheduler, in front of the test's real one: it passes every byte
// through until the client starts its n-th request (HTTP POST), then fails the way it is
// told: it stalls (takes the client's bytes and answers nothing, on every connection,
// for as long as it lives), or it dies (closes every connection and stops listening, as
// a scheduler that is killed). CUPS_SERVER set to its path reaches it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace rangestudy::testing {

enum class StandInFailure { stall, die };

class SchedulerStandIn {
 public:
  SchedulerStandIn(std::string scheduler, std::string path, int failingRequest,
                   StandInFailure failure);
  ~SchedulerStandIn();
  SchedulerStandIn(const SchedulerStandIn&) = delete;
  SchedulerStandIn& operator=(const SchedulerStandIn&) = delete;

  [[nodiscard]] const std::string& path() const { return path_; }
  // The requests that clients started, the failing one included.
  [[nodiscard]] int requestsSeen() const { return requests_; }

  // One client's connection and the one it was given to the real scheduler.
  struct Link {
    int client = -1;
    int scheduler = -1;
    std::string tail;  // the client's last bytes, for a request line cut across two reads
  };

 private:
  bool pass(Link& link, bool fromClient);
  void run();

  std::string scheduler_;
  std::string path_;
  int failingRequest_;
  StandInFailure failure_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> requests_{0};
  bool failed_ = false;  // the thread's own
  std::thread thread_;
};

}  // namespace rangestudy::testing
