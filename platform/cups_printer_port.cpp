// libcups calls and system calls: see cups_printer_port.h.
#include "platform/cups_printer_port.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <thread>
#include <utility>

#include "console/cups_printer_state.h"
#include "platform/cups_library.h"
#include "platform/sigpipe_guard.h"

namespace rangestudy {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view programName = "rangestudy";
constexpr std::size_t maxJobTitle = 255;  // the octets of an IPP name

// How long libcups waits for the scheduler before it asks whether to wait on.
constexpr std::chrono::milliseconds waitStep{50};
// Between two looks at a job that was handed over.
constexpr std::chrono::milliseconds lookPause{20};
// libcups waits up to a second for the first bytes of an answer before it asks whether
// to wait on: no request starts with less time than that left.
constexpr std::chrono::milliseconds firstAnswerWait{1000};

PrinterStatus notReady() {
  PrinterStatus status;
  status.timedOut = true;
  return status;
}

bool ippSucceeded(ipp_status_t status) { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

}  // namespace

std::string printJobTitle(std::string_view studyName) {
  std::string title(programName);
  if (!studyName.empty()) title.append(": ").append(studyName);
  if (title.size() > maxJobTitle) title.resize(maxJobTitle);
  return title;
}

// One job on its own connection to the scheduler, with the deadline of the step under
// way.
struct CupsPrinterPort::Job {
  const CupsLibrary& cups;
  http_t* http = nullptr;
  cups_dest_t* destination = nullptr;
  cups_dinfo_t* info = nullptr;
  std::string printerUri;
  int id = 0;
  bool documentOpen = false;
  Clock::time_point deadline;

  explicit Job(const CupsLibrary& library) : cups(library) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    if (info != nullptr) cups.freeDestInfo(info);
    if (destination != nullptr) cups.freeDests(1, destination);
    if (http != nullptr) cups.close(http);
  }

  void startStep(std::chrono::milliseconds timeOut) { deadline = Clock::now() + timeOut; }

  [[nodiscard]] int millisecondsLeft() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
  }

  // Asked by libcups after each wait step without an answer: go on only while another
  // whole step fits before the deadline.
  static int keepWaiting(http_t*, void* data) {
    const Job& job = *static_cast<const Job*>(data);
    return Clock::now() + waitStep < job.deadline ? 1 : 0;
  }

  bool connect() {
    http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                        millisecondsLeft(), nullptr);
    if (http == nullptr) return false;
    cups.setTimeout(http, std::chrono::duration<double>(waitStep).count(), &Job::keepWaiting, this);
    return true;
  }

  // The scheduler answers a request at all. Asked before cupsGetNamedDest, which turns
  // to a connection of its own, with no deadline, when its first request gets no answer.
  [[nodiscard]] bool schedulerAnswers() const {
    ipp_t* response = cups.doRequest(http, cups.newRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    cups.deleteMessage(response);
    return response != nullptr;
  }

  bool findDestination(const std::string& name) {
    destination = cups.getNamedDest(http, name.empty() ? nullptr : name.c_str(), nullptr);
    if (destination == nullptr) return false;
    const char* uri =
        cups.getOption("printer-uri-supported", destination->num_options, destination->options);
    printerUri =
        uri != nullptr ? uri : "ipp://localhost/printers/" + std::string(destination->name);
    return true;
  }

  // An IPP request about this destination (and job), with the attributes asked for.
  ipp_t* request(ipp_op_t operation, const std::array<const char*, 3>& attributes,
                 std::size_t count) const {
    ipp_t* request = cups.newRequest(operation);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                   printerUri.c_str());
    if (operation == IPP_OP_GET_JOB_ATTRIBUTES)
      cups.addInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cups.user());
    cups.addStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                    static_cast<int>(count), nullptr, attributes.data());
    return request;
  }

  // The destination's state as the scheduler gives it now; false when it does not answer.
  bool readDestination(DestinationState& state) const {
    ipp_t* response = cups.doRequest(
        http,
        request(IPP_OP_GET_PRINTER_ATTRIBUTES,
                {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"}, 3),
        "/");
    if (response == nullptr) return false;
    const bool answered = ippSucceeded(cups.statusCode(response));
    if (ipp_attribute_t* a = cups.findAttribute(response, "printer-state", IPP_TAG_ENUM))
      state.printerState = cups.getInteger(a, 0);
    if (ipp_attribute_t* a =
            cups.findAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
      state.acceptingJobs = cups.getBoolean(a, 0) != 0;
    if (ipp_attribute_t* a =
            cups.findAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < cups.getCount(a); ++i)
        state.reasons.emplace_back(cups.getString(a, i, nullptr));
    }
    cups.deleteMessage(response);
    return answered;
  }

  // The job's state now; false when the scheduler does not answer.
  bool readJob(JobState& job) const {
    ipp_t* response = cups.doRequest(
        http, request(IPP_OP_GET_JOB_ATTRIBUTES, {"job-state", "job-state-reasons", nullptr}, 2),
        "/");
    if (response == nullptr) return false;
    ipp_attribute_t* state = cups.findAttribute(response, "job-state", IPP_TAG_ENUM);
    const bool answered = ippSucceeded(cups.statusCode(response)) && state != nullptr;
    if (answered) job.state = cups.getInteger(state, 0);
    if (ipp_attribute_t* a = cups.findAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
      for (int i = 0; i < cups.getCount(a); ++i)
        job.reasons.emplace_back(cups.getString(a, i, nullptr));
    }
    cups.deleteMessage(response);
    return answered;
  }

  bool create(const std::string& title) {
    info = cups.copyDestInfo(http, destination);
    if (info == nullptr) return false;
    if (!ippSucceeded(cups.createDestJob(http, destination, info, &id, title.c_str(), 0, nullptr)))
      return false;
    documentOpen = cups.startDestDocument(http, destination, info, id, title.c_str(),
                                          CUPS_FORMAT_TEXT, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    return documentOpen;
  }

  bool write(const std::string& bytes) const {
    return cups.writeRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
  }

  bool closeDocument() {
    documentOpen = false;
    return ippSucceeded(cups.finishDestDocument(http, destination, info));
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
  job_->startStep(timeOut_);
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

// The job at a report's first byte: a destination that reports a condition gets none,
// and without libcups there is no printing system to take one.
PrinterStatus CupsPrinterPort::startJob() {
  const CupsLibrary* cups = library_();
  if (cups == nullptr) return notReady();
  const SigpipeGuard guard;
  auto job = std::make_unique<Job>(*cups);
  job->startStep(timeOut_);
  if (!job->connect() || !job->schedulerAnswers() || !job->findDestination(destinationName_))
    return notReady();
  DestinationState destination;
  if (!job->readDestination(destination)) return notReady();
  const PrinterStatus status = destinationStatus(destination);
  if (!status.ok()) return status;
  const bool created = job->create(title_);
  job_ = std::move(job);
  return created ? PrinterStatus{} : failedJob();
}

PrinterStatus CupsPrinterPort::writeLine() {
  const SigpipeGuard guard;
  job_->startStep(timeOut_);
  const bool written = job_->write(line_);
  line_.clear();
  return written ? PrinterStatus{} : failedJob();
}

// Closes the document, then looks at the job until the scheduler has it.
PrinterStatus CupsPrinterPort::finishJob() {
  const SigpipeGuard guard;
  job_->startStep(timeOut_);
  if (!job_->closeDocument()) return failedJob();
  for (;;) {
    // The job is read before and after its destination: a look in which the job moved on
    // meanwhile does not hold together, and only a fault it shows counts.
    JobState before;
    DestinationState destination;
    JobState job;
    if (!job_->readJob(before) || !job_->readDestination(destination) || !job_->readJob(job)) {
      closeJob();
      return notReady();
    }
    JobVerdict verdict = judgeHandedOverJob(destination, job);
    if (before.state != job.state || before.reasons != job.reasons)
      verdict.settled = verdict.settled && !verdict.status.ok();
    if (verdict.settled || Clock::now() + lookPause + firstAnswerWait >= job_->deadline) {
      closeJob();
      return verdict.status;  // not settled by the deadline, and nothing wrong: spooled
    }
    std::this_thread::sleep_for(lookPause);
  }
}

// A step of the job failed: what was sent is closed, and the destination's state says
// why; when it shows nothing, the printer did not answer in time.
PrinterStatus CupsPrinterPort::failedJob() {
  const SigpipeGuard guard;
  job_->startStep(timeOut_);
  if (job_->documentOpen) job_->closeDocument();
  PrinterStatus status;
  DestinationState destination;
  if (job_->readDestination(destination)) status = destinationStatus(destination);
  if (status.ok()) status.timedOut = true;
  closeJob();
  return status;
}

void CupsPrinterPort::closeJob() {
  job_.reset();
  line_.clear();
}

}  // namespace rangestudy
