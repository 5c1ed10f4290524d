/*
 * Relays bytes between clients and a real scheduler from one thread, and begins to fail once
 * enough requests have been started. The constructor opens the listening socket and a wake-up pipe
 * before starting the thread; run then polls all descriptors and lets pass move one read at a
 * time. pass counts request starts and sets failed_, on which run closes connections and the
 * listener if told to die. The destructor ends the loop through the pipe.
 */
#include "scheduler_stand_in.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace rangestudy::testing {

namespace {

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Gives -1 when the scheduler does not accept; poll ignores such a descriptor, so the link simply
// gets no answers.
int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The requests that start in the bytes (with the end of the ones before). The tail kept
// is shorter than "POST ", so a start found in it and the bytes was not counted before.
int requestStarts(SchedulerStandIn::Link& link, std::string_view bytes) {
  // If one read ends in "PO" and the next begins with "ST /", the kept tail joins them and the
  // request counts once.
  const std::string text = link.tail + std::string(bytes);
  int count = 0;
  for (std::size_t at = text.find("POST "); at != std::string::npos;
       at = text.find("POST ", at + 1))
    ++count;
  link.tail = text.substr(text.size() > 4 ? text.size() - 4 : 0);
  return count;
}

}  // namespace

SchedulerStandIn::SchedulerStandIn(std::string scheduler, std::string path, int failingRequest,
                                   StandInFailure failure)
    : scheduler_(std::move(scheduler)),
      path_(std::move(path)),
      failingRequest_(failingRequest),
      failure_(failure) {
  // bind refuses a path that exists, so a socket file left behind is removed first.
  unlink(path_.c_str());
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = addressOf(path_);
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("scheduler stand-in: cannot listen at " + path_);
  // Started last, since run uses the listener and the pipe; clients can connect as soon as the
  // constructor returns.
  thread_ = std::thread([this] { run(); });
}

SchedulerStandIn::~SchedulerStandIn() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t woken = write(wake_[1], &byte, 1);
  // The byte written above makes poll return and run leave its loop. Joining first means no
  // descriptor is closed while the thread still uses it.
  thread_.join();
  if (listener_ >= 0) close(listener_);
  close(wake_[0]);
  close(wake_[1]);
  unlink(path_.c_str());
}

// Passes one read's worth of bytes on, from the client or from the scheduler; false when
// that side has closed.
bool SchedulerStandIn::pass(Link& link, bool fromClient) {
  char buffer[4096];
  const ssize_t got = read(fromClient ? link.client : link.scheduler, buffer, sizeof buffer);
  if (got <= 0) return false;
  // Counting stops at the failure. With failingRequest_ 2 the first request passes, and the read
  // in which the second starts is already held back.
  if (fromClient && !failed_) {
    requests_ += requestStarts(link, {buffer, static_cast<std::size_t>(got)});
    failed_ = requests_ >= failingRequest_;
  }
  if (failed_) return true;  // taken, and nothing passed on or answered
  [[maybe_unused]] const ssize_t sent =
      write(fromClient ? link.scheduler : link.client, buffer, static_cast<std::size_t>(got));
  return true;
}

void SchedulerStandIn::run() {
  std::vector<Link> links;
  for (;;) {
    // The wake-up pipe is entry 0 and the listener entry 1; link i has its client at 2 + 2i and
    // its scheduler at 3 + 2i.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Link& link : links) {
      fds.push_back({link.client, POLLIN, 0});
      fds.push_back({link.scheduler, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) break;
    std::vector<Link> open;
    for (std::size_t i = 0; i < links.size(); ++i) {
      Link& link = links[i];
      bool alive = (fds[2 + 2 * i].revents == 0 || pass(link, true)) &&
                   (fds[3 + 2 * i].revents == 0 || pass(link, false));
      if (failed_ && failure_ == StandInFailure::die) alive = false;
      if (alive) {
        open.push_back(link);
      } else {
        close(link.client);
        close(link.scheduler);
      }
    }
    links = std::move(open);
    if (failed_ && failure_ == StandInFailure::die && listener_ >= 0) {
      close(listener_);
      // poll skips a negative descriptor, so entry 1 stays quiet from now on and the destructor
      // does not close it again.
      listener_ = -1;
    }
    // New links are added only after the loop above, because until then the positions in links
    // must match those in fds.
    if (listener_ >= 0 && (fds[1].revents & POLLIN) != 0) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) links.push_back({client, connectTo(scheduler_), {}});
    }
  }
  for (Link& link : links) {
    close(link.client);
    close(link.scheduler);
  }
}

}  // namespace rangestudy::testing
