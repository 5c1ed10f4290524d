// libcups calls and system calls: see cups_printer_port.h.
#include "platform/cups_printer_port.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <utility>

#include "console/cups_printer_state.h"
#include "console/printable_text.h"
#include "platform/sigpipe_guard.h"

namespace rangestudy {

namespace {

using Clock = std::chrono::steady_clock;

static_assert(static_cast<int>(IppPrinterState::stopped) == IPP_PSTATE_STOPPED);
static_assert(static_cast<int>(IppJobState::pending) == IPP_JSTATE_PENDING);
static_assert(static_cast<int>(IppJobState::completed) == IPP_JSTATE_COMPLETED);

constexpr std::string_view programName = "rangestudy";
constexpr std::size_t maxJobTitle = 255;  // the octets of an IPP name

// How long libcups waits for the scheduler before it asks whether to wait on.
constexpr std::chrono::milliseconds waitStep{50};
// Between two looks at a job that was handed over.
constexpr std::chrono::milliseconds lookPause{20};
// libcups waits up to a second for the first bytes of an answer before it asks whether
// to wait on: no request starts with less time than that left before the deadline.
constexpr std::chrono::milliseconds firstAnswerWait{1000};
// A scheduler's socket that is not there: a connection to it fails at once.
constexpr const char* nowhere = "/nonexistent/rangestudy/no-scheduler.sock";

// The attributes each look asks for.
constexpr std::array printerAttributes{"printer-state", "printer-state-reasons",
                                       "printer-is-accepting-jobs"};
constexpr std::array jobAttributes{"job-state", "job-state-reasons"};

// The text filter lays a page out at 10 characters an inch by default: 80 columns then
// take 576 pt, more than A4's 595 pt less its margins (18 pt a side). At 12 characters
// an inch they take 480 pt and fit A4 and Letter (612 pt). The pitch is asked for only
// when the options choose neither a pitch nor a margin of their own.
constexpr std::array layoutOptions{"cpi", "page-left", "page-right"};
constexpr const char* fittingPitch = "12";

PrinterStatus notReady() {
  PrinterStatus status;
  status.notReady = true;
  return status;
}

bool ippSucceeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// A name from outside as the user reads it in a message.
std::string shown(std::string_view name) { return printableText(name); }

}  // namespace

std::string printJobTitle(std::string_view studyName) {
  std::string title(programName);
  if (!studyName.empty()) title.append(": ").append(studyName);
  if (title.size() > maxJobTitle) title.resize(maxJobTitle);
  return title;
}

// One job on its own connection to the scheduler, with the deadline of the report.
struct CupsPrinterPort::Job {
  const CupsLibrary& cups;
  Clock::time_point deadline;
  Clock::time_point waitUntil;  // the end of the request under way
  http_t* http = nullptr;
  cups_dest_t* destination = nullptr;
  cups_dinfo_t* info = nullptr;
  std::string printerUri;
  int id = 0;
  bool documentOpen = false;
  bool gaveUp = false;  // a request got no answer before its end

  Job(const CupsLibrary& library, Clock::time_point reportDeadline)
      : cups(library), deadline(reportDeadline), waitUntil(reportDeadline) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    if (info != nullptr) cups.cupsFreeDestInfo(info);
    if (destination != nullptr) cups.cupsFreeDests(1, destination);
    if (http != nullptr) cups.httpClose(http);
  }

  // Another request may start: its first wait still ends before the deadline.
  [[nodiscard]] bool timeLeft() const { return Clock::now() + firstAnswerWait < deadline; }

  [[nodiscard]] int millisecondsLeft() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
  }

  // Asked by libcups after each wait step without an answer: go on only while another
  // whole step fits before the deadline.
  static int keepWaiting(http_t*, void* data) {
    Job& job = *static_cast<Job*>(data);
    if (Clock::now() + waitStep < job.waitUntil) return 1;
    job.gaveUp = true;
    return 0;
  }

  // The scheduler did not answer in time: a request was given up, or none can start.
  [[nodiscard]] bool outOfTime() const { return gaveUp || !timeLeft(); }

  // The scheduler the client reaches: a socket's path, or host:port.
  [[nodiscard]] std::string server() const {
    std::string name = shown(cups.cupsServer());
    if (!name.starts_with('/')) name += ":" + std::to_string(cups.ippPort());
    return name;
  }

  bool connect() {
    http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                             cups.cupsEncryption(), 1, millisecondsLeft(), nullptr);
    if (http == nullptr) return false;
    cups.httpSetTimeout(http, std::chrono::duration<double>(waitStep).count(), &Job::keepWaiting,
                        this);
    return true;
  }

  // The scheduler answers a request at all. Asked before cupsGetNamedDest, which turns
  // to a connection of its own, with no deadline, when its first request gets no answer.
  [[nodiscard]] bool schedulerAnswers() const {
    if (!timeLeft()) return false;
    ipp_t* response = cups.cupsDoRequest(http, cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    cups.ippDelete(response);
    return response != nullptr;
  }

  // The destination with its options. When its request on this connection gets no
  // answer, cupsGetNamedDest looks again on the default connection, with no deadline:
  // meanwhile that one leads nowhere, so the look fails at once, and this connection
  // gives up a second early to leave room for it.
  bool findDestination(const std::string& name) {
    if (!timeLeft()) return false;
    const std::string server = cups.cupsServer();
    cups.cupsSetServer(nowhere);
    waitUntil = deadline - firstAnswerWait;
    destination = cups.cupsGetNamedDest(http, name.empty() ? nullptr : name.c_str(), nullptr);
    waitUntil = deadline;
    cups.cupsSetServer(server.c_str());
    if (destination == nullptr) return false;
    const char* uri =
        cups.cupsGetOption("printer-uri-supported", destination->num_options, destination->options);
    printerUri =
        uri != nullptr ? uri : "ipp://localhost/printers/" + std::string(destination->name);
    return true;
  }

  [[nodiscard]] std::string printerName() const { return shown(destination->name); }

  // An IPP request about this destination (and job), with the attributes asked for.
  template <std::size_t count>
  ipp_t* request(ipp_op_t operation, const std::array<const char*, count>& attributes) const {
    ipp_t* request = cups.ippNewRequest(operation);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      printerUri.c_str());
    if (operation == IPP_OP_GET_JOB_ATTRIBUTES)
      cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      cups.cupsUser());
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(count), nullptr, attributes.data());
    return request;
  }

  // The keywords of an attribute of the response; none when it has no such attribute.
  [[nodiscard]] std::vector<std::string> keywords(ipp_t* response, const char* name) const {
    std::vector<std::string> words;
    ipp_attribute_t* attribute = cups.ippFindAttribute(response, name, IPP_TAG_KEYWORD);
    for (int i = 0; attribute != nullptr && i < cups.ippGetCount(attribute); ++i)
      words.emplace_back(cups.ippGetString(attribute, i, nullptr));
    return words;
  }

  // The destination's state as the scheduler gives it now; false when it does not answer.
  bool readDestination(DestinationState& state) const {
    if (!timeLeft()) return false;
    ipp_t* response =
        cups.cupsDoRequest(http, request(IPP_OP_GET_PRINTER_ATTRIBUTES, printerAttributes), "/");
    if (response == nullptr) return false;
    const bool answered = ippSucceeded(cups.ippGetStatusCode(response));
    if (ipp_attribute_t* a = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
      state.printerState = static_cast<IppPrinterState>(cups.ippGetInteger(a, 0));
    if (ipp_attribute_t* a =
            cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      state.acceptingJobs = cups.ippGetBoolean(a, 0) != 0;
    state.reasons = keywords(response, "printer-state-reasons");
    cups.ippDelete(response);
    return answered;
  }

  // The job's state now; false when the scheduler does not answer.
  bool readJob(JobState& job) const {
    if (!timeLeft()) return false;
    ipp_t* response =
        cups.cupsDoRequest(http, request(IPP_OP_GET_JOB_ATTRIBUTES, jobAttributes), "/");
    if (response == nullptr) return false;
    ipp_attribute_t* state = cups.ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const bool answered = ippSucceeded(cups.ippGetStatusCode(response)) && state != nullptr;
    if (answered) job.state = static_cast<IppJobState>(cups.ippGetInteger(state, 0));
    job.reasons = keywords(response, "job-state-reasons");
    cups.ippDelete(response);
    return answered;
  }

  // The destination's options (lpoptions and the queue's own), with the fitting pitch
  // when they choose no layout; kept in the destination, which frees them.
  void addPageFit() {
    const bool ownLayout = std::any_of(layoutOptions.begin(), layoutOptions.end(), [&](auto name) {
      return cups.cupsGetOption(name, destination->num_options, destination->options) != nullptr;
    });
    if (!ownLayout)
      destination->num_options =
          cups.cupsAddOption("cpi", fittingPitch, destination->num_options, &destination->options);
  }

  bool create(const std::string& title) {
    if (!timeLeft()) return false;
    info = cups.cupsCopyDestInfo(http, destination);
    if (info == nullptr || !timeLeft()) return false;
    addPageFit();
    if (!ippSucceeded(cups.cupsCreateDestJob(http, destination, info, &id, title.c_str(),
                                             destination->num_options, destination->options)) ||
        !timeLeft())
      return false;
    documentOpen =
        cups.cupsStartDestDocument(http, destination, info, id, title.c_str(), CUPS_FORMAT_TEXT, 0,
                                   nullptr, 1) == HTTP_STATUS_CONTINUE;
    return documentOpen;
  }

  bool write(const std::string& bytes) const {
    return cups.cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool closeDocument() {
    documentOpen = false;
    return timeLeft() && ippSucceeded(cups.cupsFinishDestDocument(http, destination, info));
  }
};

CupsPrinterPort::CupsPrinterPort(std::string destinationName, std::chrono::milliseconds timeOut,
                                 CupsLibrarySource library)
    : destinationName_(std::move(destinationName)),
      timeOut_(timeOut),
      library_(library),
      title_(printJobTitle("")) {}

CupsPrinterPort::~CupsPrinterPort() {
  if (job_ == nullptr || !job_->documentOpen) return;
  const SigpipeGuard guard;
  if (!line_.empty()) job_->write(line_);
  job_->closeDocument();
}

void CupsPrinterPort::beginReport(std::string_view studyName) { title_ = printJobTitle(studyName); }

PrinterStatus CupsPrinterPort::sendByte(unsigned char byte) {
  if (job_ == nullptr) {
    const PrinterStatus status = startJob();
    if (!status.ok()) return status;
  }
  line_.push_back(static_cast<char>(byte));
  return byte == '\n' ? writeLine() : PrinterStatus{};
}

PrinterStatus CupsPrinterPort::endReport() {
  if (job_ == nullptr) return {};
  if (!line_.empty()) {
    const PrinterStatus status = writeLine();
    if (!status.ok()) return status;
  }
  return finishJob();
}

PrinterStatus CupsPrinterPort::fail(PrinterStatus status, std::string reason) {
  faultReason_ = std::move(reason);
  closeJob();
  return status;
}

// Why no destination was found: the name asked for, the one the environment gives, or
// none at all.
std::string CupsPrinterPort::missingDestinationReason() const {
  std::string name = destinationName_;
  std::string from;
  for (const char* variable : {"LPDEST", "PRINTER"}) {
    const char* value = std::getenv(variable);
    if (name.empty() && value != nullptr && *value != '\0') {
      name = value;
      from = std::string(" (from ") + variable + ")";
    }
  }
  if (name.empty()) return "no default printer: set one with 'lpoptions -d NAME' or LPDEST";
  return "no printer or class '" + shown(name) + "'" + from + " at " + job_->server();
}

// The job at a report's first byte: a destination that reports a condition gets none,
// and without libcups there is no printing system to take one.
PrinterStatus CupsPrinterPort::startJob() {
  const CupsLibrary* cups = library_();
  if (cups == nullptr) return fail(notReady(), "no printing system: libcups.so.2 cannot be loaded");
  const SigpipeGuard guard;
  job_ = std::make_unique<Job>(*cups, Clock::now() + timeOut_);
  if (!job_->connect() || !job_->schedulerAnswers()) return failedJob();
  if (!job_->findDestination(destinationName_))
    // The scheduler says no such destination only if it still answers at all.
    return job_->outOfTime() || !job_->schedulerAnswers()
               ? failedJob()
               : fail(notReady(), missingDestinationReason());
  DestinationState destination;
  if (!job_->readDestination(destination)) return failedJob();
  PrinterFault fault = destinationFault(destination, job_->printerName());
  if (!fault.status.ok()) return fail(fault.status, std::move(fault.reason));
  return job_->create(title_) ? PrinterStatus{} : failedJob();
}

PrinterStatus CupsPrinterPort::writeLine() {
  const SigpipeGuard guard;
  const bool written = job_->write(line_);
  line_.clear();
  return written ? PrinterStatus{} : failedJob();
}

// Closes the document, then looks at the job for the settle window: a fault it or its
// destination shows by then counts; otherwise the scheduler has it, as it has lp's.
PrinterStatus CupsPrinterPort::finishJob() {
  const SigpipeGuard guard;
  if (!job_->closeDocument()) return failedJob();
  const Clock::time_point settled = Clock::now() + cupsSettleWindow;
  for (;;) {
    // The job is read before and after its destination: a look in which the job moved on
    // meanwhile does not hold together, and only a fault it shows counts.
    JobState before;
    DestinationState destination;
    JobState job;
    if (!job_->readJob(before) || !job_->readDestination(destination) || !job_->readJob(job))
      return failedJob();
    JobVerdict verdict = judgeHandedOverJob(destination, job, job_->printerName());
    if (!verdict.fault.status.ok()) return fail(verdict.fault.status, verdict.fault.reason);
    if (before.state != job.state || before.reasons != job.reasons) verdict.settled = false;
    if (verdict.settled || Clock::now() + lookPause >= settled || !job_->timeLeft()) {
      closeJob();
      return {};  // nothing wrong: the job is the queue's now
    }
    std::this_thread::sleep_for(lookPause);
  }
}

// A step of the job failed: what was sent is closed, and the destination's state says
// why; when it shows nothing, the scheduler's last words or the deadline do.
PrinterStatus CupsPrinterPort::failedJob() {
  const SigpipeGuard guard;
  const std::string server = job_->server();
  const char* lastError = job_->cups.cupsLastErrorString();
  const std::string refusal = shown(lastError != nullptr ? lastError : "");
  if (job_->documentOpen) job_->closeDocument();
  DestinationState destination;
  if (job_->destination != nullptr && job_->readDestination(destination)) {
    PrinterFault fault = destinationFault(destination, job_->printerName());
    if (!fault.status.ok()) return fail(fault.status, std::move(fault.reason));
  }
  if (job_->outOfTime())
    return fail(notReady(), "the printing system at " + server + " did not answer within " +
                                std::to_string(timeOut_.count() / 1000) + " seconds");
  if (job_->http == nullptr || job_->destination == nullptr)
    return fail(notReady(), "no printing system answers at " + server);
  return fail(notReady(), "the printing system at " + server + " failed the job: " + refusal);
}

void CupsPrinterPort::closeJob() {
  job_.reset();
  line_.clear();
}

}  // namespace rangestudy
