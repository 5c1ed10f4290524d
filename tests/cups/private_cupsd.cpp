/*
 * Runs a private cupsd for the tests and talks to it over IPP on its Unix socket. Construction
 * builds a temporary directory, configuration and shell backend, then forks the scheduler and
 * polls until its socket accepts a connection; a failure on the way tears everything down again. A
 * queue's device URI carries the jobs directory and the fault to report, so the backend needs no
 * other settings. Jobs travel back through files: the backend writes them and the caught-job
 * methods read them from the same directory. The waiting methods poll the files or the scheduler's
 * answers until a deadline.
 */
#include "private_cupsd.h"

#include <cups/cups.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace rangestudy::testing {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* systemCupsd = "/usr/sbin/cupsd";
// Holds the helper directories that setUp links into the private ServerBin; its backend directory
// is left out of those links.
constexpr const char* systemServerBin = "/usr/lib/cups";
constexpr const char* pdfPrinterPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// The pause between two looks in the waiting loops: short enough not to slow a test, long enough
// not to keep a processor busy.
constexpr std::chrono::milliseconds pollPause{10};

// The backend: catches each job in <jobs>/<queue>-<id>.doc (written last, whole), with its
// title and format beside it, then reports the fault of its device URI,
// capture:<jobs>?reason=<keyword>&stay=<seconds>&exit=<code>&delay=<seconds> (the reason
// is reported after the delay). Run without arguments it
// lists itself.
constexpr std::string_view backendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test job catcher"'; exit 0; fi
uri=${DEVICE_URI#capture:}
jobs=${uri%%\?*}
query=${uri#"$jobs"}
query=${query#\?}
base="$jobs/$PRINTER-$1"
printf '%s' "$3" > "$base.title"
printf '%s' "$CONTENT_TYPE" > "$base.format"
cat ${6:+"$6"} > "$base.part" && mv "$base.part" "$base.doc"
reason=
stay=0
code=0
delay=0
IFS='&'
for field in $query; do
  case $field in
    reason=*) reason=${field#reason=} ;;
    stay=*) stay=${field#stay=} ;;
    exit=*) code=${field#exit=} ;;
    delay=*) delay=${field#delay=} ;;
  esac
done
ticks=$((delay * 10))
while [ "$ticks" -gt 0 ] && kill -0 "$PPID" 2>/dev/null; do
  sleep 0.1
  ticks=$((ticks - 1))
done
[ -n "$reason" ] && echo "STATE: +$reason" >&2
# Stays no longer than the scheduler that started it.
ticks=$((stay * 10))
while [ "$ticks" -gt 0 ] && kill -0 "$PPID" 2>/dev/null; do
  sleep 0.1
  ticks=$((ticks - 1))
done
exit "$code"
)";

// Reads errno for the message, so it has to be called straight after the call that failed, before
// another library call can change the value.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error("private cupsd: " + what + ": " + std::strerror(errno));
}

// The stream is a temporary that ends with its statement, so the text is flushed and the file
// closed before chmod. The explicit chmod makes the mode independent of the umask. A file that
// could not be created makes chmod fail, and so throws.
void writeFile(const std::string& path, std::string_view text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  if (chmod(path.c_str(), mode) != 0) fail("chmod " + path);
}

// A file that cannot be opened reads as empty text, which lets setUp join two logs of which one
// may not exist yet.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) fail("mkdir " + path);
}

// A localhost port nobody listens on right now.
int freeLocalPort() {
  // The port is left at 0 in the bind, so the kernel picks a free one and getsockname tells which.
  // The socket is closed before returning so that cupsd can bind the port itself; nothing reserves
  // it in between.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fail("free port");
  close(fd);
  return ntohs(address.sin_port);
}

// Gives a whole tree to the user. lchown and lstat do not follow links, which matters here:
// bin/filter and its neighbours are links to the system's directories, so the link itself changes
// owner and the walk stops there instead of going on into the system's files.
void changeOwner(const std::string& path, uid_t user, gid_t group) {
  if (lchown(path.c_str(), user, group) != 0) fail("chown " + path);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) fail("opendir " + path);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") changeOwner(path + "/" + name, user, group);
  }
  closedir(dir);
}

// A connection of the test's own to the scheduler.
class Connection {
 public:
  // Tries for at most 5000 ms. On failure http_ stays null, which send turns into a null response
  // rather than an error.
  explicit Connection(const std::string& socket)
      : http_(httpConnect2(socket.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000,
                           nullptr)) {}
  ~Connection() {
    if (http_ != nullptr) httpClose(http_);
  }
  // A copy would hold the same http_ and close it a second time.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sends the request (taking it over); the response, or nullptr.
  ipp_t* send(ipp_t* request, const char* resource) const {
    // cupsDoRequest frees the request it is given, so it is deleted by hand only on the path that
    // never reaches that call.
    if (http_ == nullptr) {
      ippDelete(request);
      return nullptr;
    }
    return cupsDoRequest(http_, request, resource);
  }

 private:
  http_t* http_;
};

std::string printerUri(std::string_view queue) {
  return "ipp://localhost/printers/" + std::string(queue);
}

// Starts a request with the attributes that the printer operations here share. The caller owns it
// until it hands it to a sending call, which frees it.
ipp_t* printerRequest(ipp_op_t operation, std::string_view queue) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printerUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

}  // namespace

PrivateCupsd::PrivateCupsd() {
  // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
  // string. dir_ is set only after it succeeds, so stop never runs rm with an empty path.
  std::string pattern = "/tmp/rangestudy-cupsd-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
  dir_ = pattern;
  // A constructor that throws gets no destructor call, so a half-finished set-up has to be undone
  // here.
  try {
    setUp();
  } catch (...) {
    stop();
    throw;
  }
}

void PrivateCupsd::setUp() {
  socket_ = dir_ + "/cups.sock";
  jobsDir_ = dir_ + "/jobs";
  runAsUser_ = getuid();
  runAsGroup_ = getgid();
  // Root hands the scheduler over to nobody; for other users the ids stay their own and no change
  // of user happens in start.
  if (runAsUser_ == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) fail("no user nobody");
    runAsUser_ = nobody->pw_uid;
    runAsGroup_ = nobody->pw_gid;
  }
  for (const char* sub :
       {"/bin", "/bin/backend", "/cache", "/jobs", "/log", "/sbin", "/spool", "/state", "/tmp"})
    makeDirectory(dir_ + sub);
  std::error_code copied;
  // copy_file keeps the permission bits, so the copy can be executed like the original.
  std::filesystem::copy_file(systemCupsd, dir_ + "/sbin/cupsd", copied);
  if (copied) throw std::runtime_error("private cupsd: cannot copy " + std::string(systemCupsd));
  // Helper directories absent from this system are skipped, so no dangling link is made. backend
  // is not in the list because it was made above as a real directory for the test's own script.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "driver", "monitor", "notifier"}) {
    const std::string target = std::string(systemServerBin) + "/" + sub;
    if (access(target.c_str(), F_OK) == 0 &&
        symlink(target.c_str(), (dir_ + "/bin/" + sub).c_str()) != 0)
      fail("symlink " + target);
  }
  // The order counts: the configuration and the backend are written before changeOwner so that
  // they too go to the scheduler's user, and the scheduler starts only when all of it is in place.
  writeConfiguration(freeLocalPort());
  writeBackend();
  if (getuid() == 0) changeOwner(dir_, runAsUser_, runAsGroup_);
  start();
  if (!waitUntilAnswering()) {
    // The logs are read into the message now because the constructor's catch removes the directory
    // before the exception reaches the test.
    const std::string log = readFile(dir_ + "/log/error_log") + readFile(dir_ + "/log/cupsd.out");
    throw std::runtime_error("private cupsd does not answer; its log:\n" + log);
  }
}

PrivateCupsd::~PrivateCupsd() { stop(); }

void PrivateCupsd::stop() {
  // The check also protects the caller: kill with pid -1 would signal every process the user may
  // signal. Waiting after SIGTERM reaps the child, and the directory is removed only once the
  // scheduler has ended. Setting -1 makes a second call skip this part.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  const std::string command = "rm -rf '" + dir_ + "'";
  [[maybe_unused]] const int removed = std::system(command.c_str());
}

void PrivateCupsd::writeConfiguration(int port) {
  writeFile(
      dir_ + "/cupsd.conf",
      "Listen " + socket_ + "\nListen 127.0.0.1:" + std::to_string(port) +
          "\nBrowsing Off\nWebInterface No\nLogLevel warn\n"
          "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n");
  // The configuration takes names, not numbers, so the ids chosen in setUp are looked up again
  // here; an id without an entry ends the set-up.
  const passwd* user = getpwuid(runAsUser_);
  const group* group = getgrgid(runAsGroup_);
  if (user == nullptr || group == nullptr) fail("user or group of the scheduler");
  const std::string groupName = group->gr_name;
  writeFile(dir_ + "/cups-files.conf",
            "ServerRoot " + dir_ + "\nStateDir " + dir_ + "/state\nCacheDir " + dir_ +
                "/cache\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ + "/tmp\nServerBin " +
                dir_ + "/bin\nDataDir /usr/share/cups\nAccessLog " + dir_ +
                "/log/access_log\nErrorLog " + dir_ + "/log/error_log\nPageLog " + dir_ +
                "/log/page_log\nPrintcap " + dir_ + "/printcap\nUser " + user->pw_name +
                "\nGroup " + groupName + "\nSystemGroup " + groupName +
                "\nFileDevice Yes\nSandboxing Off\n");
}

// The script needs its execute bits, since the scheduler starts it as a program.
void PrivateCupsd::writeBackend() { writeFile(dir_ + "/bin/backend/capture", backendScript, 0755); }

void PrivateCupsd::start() {
  // The paths are built before the fork so that the child has only to use their c_str pointers,
  // which stay valid up to execve.
  const std::string conf = dir_ + "/cupsd.conf";
  const std::string files = dir_ + "/cups-files.conf";
  const std::string output = dir_ + "/log/cupsd.out";
  const std::string program = dir_ + "/sbin/cupsd";
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) fail("open " + output);
  const bool dropPrivileges = getuid() == 0;
  const uid_t user = runAsUser_;
  const gid_t group = runAsGroup_;
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // Groups go first and the user last: after setuid the process no longer has the right to
    // change its groups. Status 126 marks a failure here, 127 one of execve.
    if (dropPrivileges && (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0))
      _exit(126);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // after the change of user, which clears it
    // dup2 leaves close-on-exec off on the new descriptors, so 1 and 2 survive execve although out
    // itself was opened with O_CLOEXEC.
    dup2(out, 1);
    dup2(out, 2);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    // Closes whatever else the test program had open, out and devNull included, so it must follow
    // the dup2 calls.
    close_range(3, ~0U, 0);
    // Ignored signals and the signal mask pass through execve, so both are reset; otherwise a
    // SIGTERM blocked or ignored in the test program could leave stop waiting forever. The calls
    // for SIGKILL and SIGSTOP fail without effect.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // With -f the scheduler stays in the foreground, so pid_ remains its process id and stop can
    // signal and reap it. The short environment keeps the test program's own variables, such as
    // CUPS_SERVER, away from it.
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    const char* envp[] = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C", nullptr};
    execve(program.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(envp));
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // program. The parent notices the end in waitUntilAnswering.
    _exit(127);
  }
  close(out);
}

bool PrivateCupsd::waitUntilAnswering() {
  const auto deadline = Clock::now() + 10s;
  while (Clock::now() < deadline) {
    int status = 0;
    // A scheduler that has already ended is reaped here, so there is no use in waiting out the 10
    // seconds. pid_ is cleared because the kernel may give that number to another process, which
    // stop must not signal.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and one byte is left out of the copy, so the path always ends in a
    // zero.
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    const bool answering = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    if (answering) return true;
    std::this_thread::sleep_for(pollPause);
  }
  return false;
}

// Sends one administrative operation. An empty deviceUri means the queue's name is all the
// operation needs, as for deleting or pausing; otherwise the attributes that define an enabled,
// accepting queue are added. A ppd path makes the request carry that file too.
bool PrivateCupsd::adminRequest(int operation, std::string_view queue, std::string_view deviceUri,
                                const std::string& ppd) const {
  ipp_t* request = printerRequest(static_cast<ipp_op_t>(operation), queue);
  if (!deviceUri.empty()) {
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                 std::string(deviceUri).c_str());
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  }
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  ipp_t* response = nullptr;
  if (http != nullptr)
    response = cupsDoFileRequest(http, request, "/admin/", ppd.empty() ? nullptr : ppd.c_str());
  else
    ippDelete(request);
  // The successful codes tested here run from 0 up to this one, so an answer that says some
  // attributes were ignored still counts as done.
  const bool done =
      response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
  ippDelete(response);
  if (http != nullptr) httpClose(http);
  return done;
}

// Must match what the backend script parses. The default fault gives
// capture:<jobs>?reason=&stay=0&exit=0&delay=0, which reports nothing and exits with 0 at once.
std::string PrivateCupsd::captureUri(const BackendFault& fault) const {
  return "capture:" + jobsDir_ + "?reason=" + fault.reason +
         "&stay=" + std::to_string(fault.staySeconds) + "&exit=" + std::to_string(fault.exitCode) +
         "&delay=" + std::to_string(fault.delaySeconds);
}

bool PrivateCupsd::setUpQueue(std::string_view name, const BackendFault& fault) {
  // The result is ignored, since deleting fails when the queue does not exist yet; only the final
  // request decides what is returned.
  adminRequest(IPP_OP_CUPS_DELETE_PRINTER, name, "");  // when there is one
  forgetCaughtJobs(name);  // a test run again (--gtest_repeat) finds only its own jobs
  return adminRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name, captureUri(fault));
}

bool PrivateCupsd::setUpPdfQueue(std::string_view name, std::string_view pageSize) {
  std::string ppd = readFile(pdfPrinterPpd);
  // Rewrites the rest of the line after the first occurrence of each key. With pageSize A4,
  // "*DefaultPageSize: Letter" becomes "*DefaultPageSize: A4". The four defaults change together
  // so that they name the same size; a key the PPD lacks is passed over.
  for (const char* key : {"*DefaultPageSize: ", "*DefaultPageRegion: ", "*DefaultImageableArea: ",
                          "*DefaultPaperDimension: "}) {
    const std::size_t at = ppd.find(key);
    if (at == std::string::npos) continue;
    const std::size_t value = at + std::strlen(key);
    ppd.replace(value, ppd.find('\n', value) - value, pageSize);
  }
  const std::string path = dir_ + "/" + std::string(name) + ".ppd";
  writeFile(path, ppd);
  adminRequest(IPP_OP_CUPS_DELETE_PRINTER, name, "");
  forgetCaughtJobs(name);
  return adminRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name, captureUri({}), path);
}

bool PrivateCupsd::stopQueue(std::string_view name) {
  return adminRequest(IPP_OP_PAUSE_PRINTER, name, "");
}

bool PrivateCupsd::rejectJobs(std::string_view name) {
  return adminRequest(IPP_OP_CUPS_REJECT_JOBS, name, "");
}

std::vector<int> PrivateCupsd::caughtJobIds(std::string_view queue) const {
  std::vector<int> ids;
  // For queue "lab", "lab-12.doc" gives 12. "lab-a-3.doc" has the prefix as well, but leaves
  // "a-3", which the digit check rejects because it belongs to queue "lab-a". Looking only for
  // .doc leaves out jobs whose document is still being written as .part.
  const std::string prefix = std::string(queue) + "-";
  DIR* dir = opendir(jobsDir_.c_str());
  if (dir == nullptr) return ids;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(".doc")) continue;
    name.remove_prefix(prefix.size());
    name.remove_suffix(4);
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    ids.push_back(std::atoi(std::string(name).c_str()));
  }
  closedir(dir);
  return ids;
}

// Has to give the same path as base in the backend script.
std::string PrivateCupsd::caughtJobBase(std::string_view queue, int id) const {
  return jobsDir_ + "/" + std::string(queue) + "-" + std::to_string(id);
}

void PrivateCupsd::forgetCaughtJobs(std::string_view queue) const {
  for (const int id : caughtJobIds(queue)) {
    const std::string base = caughtJobBase(queue, id);
    for (const char* suffix : {".title", ".format", ".doc"}) std::remove((base + suffix).c_str());
  }
}

std::vector<CaughtJob> PrivateCupsd::caughtJobs(std::string_view queue) const {
  std::vector<CaughtJob> jobs;
  for (const int id : caughtJobIds(queue)) {
    const std::string base = caughtJobBase(queue, id);
    // The title and format can be read without waiting, because the backend writes them before it
    // renames the document to .doc.
    jobs.push_back(
        {id, readFile(base + ".title"), readFile(base + ".format"), readFile(base + ".doc")});
  }
  // readdir gives no particular order, so the jobs are put in the order of their ids here.
  std::sort(jobs.begin(), jobs.end(),
            [](const CaughtJob& a, const CaughtJob& b) { return a.id < b.id; });
  return jobs;
}

std::vector<CaughtJob> PrivateCupsd::waitForJobs(std::string_view queue, std::size_t count,
                                                 std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::vector<CaughtJob> jobs = caughtJobs(queue);
    // At the deadline it returns what has arrived, so the caller must check the size; there may
    // also be more than count. The files are looked at once even with a zero timeout.
    if (jobs.size() >= count || Clock::now() >= deadline) return jobs;
    std::this_thread::sleep_for(pollPause);
  }
}

// The job's attributes as the scheduler gives them; nullptr when it does not answer.
static ipp_t* jobAttributes(const std::string& socket, int jobId) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               ("ipp://localhost/jobs/" + std::to_string(jobId)).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  // The temporary connection closes at the end of this statement; the response is separate memory
  // that the caller must delete.
  return Connection(socket).send(request, "/");
}

int PrivateCupsd::jobState(int jobId) const {
  ipp_t* response = jobAttributes(socket_, jobId);
  // A null response yields a null attribute, so no answer and no such attribute both end as 0,
  // which is not a valid IPP job state.
  ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
  const int value = state != nullptr ? ippGetInteger(state, 0) : 0;
  ippDelete(response);
  return value;
}

std::string PrivateCupsd::jobAttribute(int jobId, const char* name) const {
  ipp_t* response = jobAttributes(socket_, jobId);
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
  // IPP_TAG_ZERO above accepts a value of whatever type; its text is cut to fit these 256 bytes,
  // the closing zero included.
  char text[256] = "";
  if (attribute != nullptr) ippAttributeString(attribute, text, sizeof text);
  ippDelete(response);
  return text;
}

bool PrivateCupsd::waitForJobState(int jobId, int state, std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  // Each look opens a new connection, so a slow one can carry the wait past the deadline.
  while (jobState(jobId) != state) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pollPause);
  }
  return true;
}

bool PrivateCupsd::waitForReason(std::string_view queue, std::string_view keyword) const {
  const auto deadline = Clock::now() + 10s;
  // Searches for part of the text, so "media-empty" is also found in "media-empty-error".
  while (stateReasons(queue).find(keyword) == std::string::npos) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pollPause);
  }
  return true;
}

std::string PrivateCupsd::stateReasons(std::string_view queue) const {
  ipp_t* response =
      Connection(socket_).send(printerRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue), "/");
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  std::string text;
  // Two reasons come out as "first,second"; without an answer or the attribute the loop does not
  // run and the text stays empty.
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i)
    text += (i > 0 ? "," : "") + std::string(ippGetString(reasons, i, nullptr));
  ippDelete(response);
  return text;
}

bool PrivateCupsd::submitJob(std::string_view queue, std::string_view text) const {
  const std::string path = dir_ + "/tmp/submitted.txt";
  writeFile(path, text);
  http_t* http =
      httpConnect2(socket_.c_str(), 0, nullptr, AF_LOCAL, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
  if (http == nullptr) return false;
  // Returns the new job's id, or 0 on failure. The file is sent before the call returns, so the
  // next submission can overwrite the same path.
  const int id = cupsPrintFile2(http, std::string(queue).c_str(), path.c_str(), "test", 0, nullptr);
  httpClose(http);
  return id > 0;
}

bool PrivateCupsd::showFault(std::string_view queue, std::string_view keyword) const {
  // A refused job returns false at once instead of waiting 10 seconds for a reason that cannot
  // come.
  return submitJob(queue, "A job before\r\n") && waitForReason(queue, keyword);
}

bool PrivateCupsd::setUserOptions(const std::string& home, std::string_view queue,
                                  std::string_view options) const {
  // Starting without the .cups directory keeps options of an earlier call from mixing with the new
  // ones.
  std::filesystem::remove_all(home + "/.cups");
  std::filesystem::create_directories(home);
  if (options.empty()) return true;
  std::vector<std::string> words{"lpoptions", "-p", std::string(queue)};
  std::string rest(options);
  // Each word gets its own -o: "a=1 b=2" becomes -o a=1 -o b=2. A space ends a word, so a value
  // cannot contain one. For the last word find returns npos, which min turns into the end of the
  // text.
  for (std::size_t at = 0; at < rest.size();) {
    const std::size_t end = std::min(rest.find(' ', at), rest.size());
    words.push_back("-o");
    words.push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string homeVariable = "HOME=" + home;
    const std::string server = "CUPS_SERVER=" + socket_;
    // HOME makes lpoptions write below the given directory, and CUPS_SERVER sends it to the
    // private scheduler instead of the system's.
    const char* envp[] = {homeVariable.c_str(), server.c_str(), "PATH=/usr/bin:/bin", nullptr};
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    execve("/usr/bin/lpoptions", argv.data(), const_cast<char* const*>(envp));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         access((home + "/.cups/lpoptions").c_str(), R_OK) == 0;
}

PrivateCupsd& sharedCupsd() {
  // Built at the first call and destroyed at normal program exit, which stops the scheduler. If
  // the constructor throws, the next call tries again.
  static PrivateCupsd cupsd;
  return cupsd;
}

}  // namespace rangestudy::testing
