// A private CUPS scheduler for the tests: a cupsd of the test's own, unprivileged, with
// its own directory, its own socket and a backend that catches every job in a file or
// reports the fault its queue is set up with.
//
// What such a cupsd needs (found the hard way):
// - cupsd.conf: Listen on a Unix socket in its directory and on a free localhost port,
//   Browsing Off, WebInterface No, and an open default policy (nobody authenticates).
// - cups-files.conf: every directory it writes (ServerRoot, StateDir, CacheDir,
//   RequestRoot, TempDir, the logs) inside its own directory; an explicit Printcap file
//   there too (an empty Printcap setting is refused, and the default is /etc/printcap);
//   User, Group and SystemGroup those of the unprivileged user it runs as; FileDevice
//   Yes; Sandboxing Off; DataDir the system's; ServerBin a directory of its own whose
//   filter, daemon, cgi-bin, driver, monitor and notifier lead to the system's and whose
//   backend/ holds only the test's backend.
// - Run as root (as CI does), cupsd would run its backends as root and refuse files it
//   does not like: it is started as `nobody` instead, its directory owned by that user.
//   Run by a developer, it runs as the developer.
// - It runs from a copy of the system's cupsd in its directory: where AppArmor enforces
//   the system's profile for /usr/sbin/cupsd, that profile would not let it run a
//   backend from the test's directory.
// - A raw queue with a file: device marks jobs completed and writes nothing, so the jobs
//   are caught by the test's own backend (a shell script). The backend reports a fault
//   with the standard messages on its standard error (STATE: +media-empty-error) and its
//   exit code (4 stops the queue, 5 cancels the job, 6 retries later). Fault reasons stay
//   set on a queue until a later backend run clears them, so each test sets its queue up
//   afresh.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rangestudy::testing {

// How a queue's backend ends each job: the reason it reports (empty: none), how long it
// then goes on (as a backend that keeps trying an off-line printer) and its exit code
// (0: printed).
struct BackendFault {
  std::string reason;
  int exitCode = 0;
  int staySeconds = 0;
  int delaySeconds = 0;  // before it reports the reason: a fault that comes while it prints
};

// One job as the backend received it.
struct CaughtJob {
  int id = 0;
  std::string title;
  std::string format;    // the document's MIME type as the scheduler gave it
  std::string document;  // every byte of it
};

class PrivateCupsd {
 public:
  // Starts the scheduler and waits until it answers; fails the test when it cannot.
  PrivateCupsd();
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // The value of CUPS_SERVER that reaches this scheduler.
  [[nodiscard]] const std::string& server() const { return socket_; }
  // "CUPS_SERVER=..." for the environment of a program under test.
  [[nodiscard]] std::string serverEnvironment() const { return "CUPS_SERVER=" + socket_; }
  // A path where no scheduler listens.
  [[nodiscard]] std::string absentServer() const { return dir_ + "/nobody-listens.sock"; }

  // Makes the queue anew (its jobs and reasons gone): enabled, accepting, its backend
  // ending each job as given. Returns false when the scheduler refuses.
  bool setUpQueue(std::string_view name, const BackendFault& fault = {});
  // Makes the queue anew as a PDF printer (the Generic PDF PPD of cups-filters, its
  // default page size set to `pageSize`): a text job is laid out by the text filter and
  // reaches the backend as PDF.
  bool setUpPdfQueue(std::string_view name, std::string_view pageSize);
  // Sends a job of the test's own (the text as plain text) to the queue; false when the
  // scheduler refuses it.
  bool submitJob(std::string_view queue, std::string_view text) const;
  // Sends a job and waits until the queue's reasons name the keyword that the queue's
  // backend reports: the printer shows its fault before the next job.
  bool showFault(std::string_view queue, std::string_view keyword) const;
  // Stops the queue (it keeps accepting jobs), or makes it refuse new jobs.
  bool stopQueue(std::string_view name);
  bool rejectJobs(std::string_view name);

  // The jobs of the queue that the backend has received, in the order of their ids.
  [[nodiscard]] std::vector<CaughtJob> caughtJobs(std::string_view queue) const;
  // Waits until the backend has received `count` jobs of the queue; polls briefly.
  std::vector<CaughtJob> waitForJobs(std::string_view queue, std::size_t count,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The job's job-state as the scheduler gives it, 0 when it does not answer.
  [[nodiscard]] int jobState(int jobId) const;
  // The job's attribute as text ("" when it has none): an option it was created with.
  [[nodiscard]] std::string jobAttribute(int jobId, const char* name) const;
  // Waits until the job's job-state is `state`; false at the time-out.
  bool waitForJobState(int jobId, int state,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // The queue's printer-state-reasons, as one comma-separated text.
  [[nodiscard]] std::string stateReasons(std::string_view queue) const;
  // Waits until the queue's reasons name the keyword; false at the time-out.
  bool waitForReason(std::string_view queue, std::string_view keyword) const;
  // Sets the user's options for the queue with lpoptions, as a user whose home is `home`
  // (HOME/.cups/lpoptions); empty options remove the user's file. False when lpoptions
  // fails.
  bool setUserOptions(const std::string& home, std::string_view queue,
                      std::string_view options) const;
  // The directory of the scheduler's own files, where a test may keep its own.
  [[nodiscard]] const std::string& directory() const { return dir_; }

 private:
  void setUp();
  void stop();  // ends the scheduler and removes its directory
  void writeConfiguration(int port);
  void writeBackend();
  void start();
  bool waitUntilAnswering();
  bool adminRequest(int operation, std::string_view queue, std::string_view deviceUri,
                    const std::string& ppd = "") const;
  [[nodiscard]] std::string captureUri(const BackendFault& fault) const;
  // The ids of the queue's caught jobs, the path of one without its suffix, and their
  // removal.
  [[nodiscard]] std::vector<int> caughtJobIds(std::string_view queue) const;
  [[nodiscard]] std::string caughtJobBase(std::string_view queue, int id) const;
  void forgetCaughtJobs(std::string_view queue) const;

  std::string dir_;
  std::string socket_;
  std::string jobsDir_;
  pid_t pid_ = -1;
  uid_t runAsUser_ = 0;
  gid_t runAsGroup_ = 0;
};

// The one scheduler of this test program, started at its first use.
PrivateCupsd& sharedCupsd();

}  // namespace rangestudy::testing
