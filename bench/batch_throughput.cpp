// The batch front end at scale: `rangestudy --batch` fed typical studies through a pipe,
// generated on the fly (the transmitter power varies from row to row), its output read
// back through another pipe and its rows counted. For each size: rows per second of wall
// time and per second of the program's own CPU time (user + system: one core, the
// program has one thread), and its peak resident memory (ru_maxrss of wait4). A run of
// 0 rows (the header alone) gives the memory of the program itself: its libraries and
// runtime, which the rows then add to.
//   rangestudy_bench_batch [rows...]     default: 0 100000 1000000 10000000
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_session.h"

namespace rangestudy::bench {

namespace {

using Clock = std::chrono::steady_clock;

const std::string program = RANGESTUDY_BENCH_PROGRAM;

constexpr std::string_view header =
    "band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,"
    "rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,"
    "rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft\n";

// The typical study with the power of row i: 50 to 149 W.
void appendRow(std::string& block, long i) {
  block += "2,,";
  block += std::to_string(50 + i % 100);
  block += ",6,3,2,1,3,.35,200,6,155,1000,900\n";
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) {
      std::perror("write");
      std::exit(1);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The header and the rows into the pipe, in blocks of about 64 KiB, then its end.
void feed(int fd, long rows) {
  std::string block(header);
  for (long i = 0; i < rows; ++i) {
    appendRow(block, i);
    if (block.size() >= 64 * 1024) {
      writeAll(fd, block);
      block.clear();
    }
  }
  writeAll(fd, block);
  close(fd);
}

struct Measure {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKib = 0;
  long outputLines = 0;
  int status = -1;
};

Measure run(long rows) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) std::exit(1);
  const testing::ExecArguments args(program, {}, {"--batch"});
  const auto start = Clock::now();
  // Standard error as the benchmark's own: the batch front end reports bad rows there.
  const pid_t pid = testing::startProgram(args, input[0], output[1], STDERR_FILENO);
  close(input[0]);
  close(output[1]);
  std::thread feeder(feed, input[1], rows);

  Measure measure;
  std::vector<char> buffer(64 * 1024);
  for (ssize_t got; (got = read(output[0], buffer.data(), buffer.size())) > 0;) {
    for (ssize_t i = 0; i < got; ++i) measure.outputLines += buffer[i] == '\n' ? 1 : 0;
  }
  close(output[0]);
  feeder.join();
  rusage usage{};
  int status = 0;
  wait4(pid, &status, 0, &usage);
  measure.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  measure.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  measure.maxRssKib = usage.ru_maxrss;
  measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return measure;
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  using namespace rangestudy::bench;
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {0, 100000, 1000000, 10000000};

  std::printf("batch front end: typical studies through a pipe\n");
  std::printf("%12s %10s %10s %14s %14s %12s %7s\n", "rows", "wall s", "cpu s", "rows/s wall",
              "rows/s cpu", "peak RSS KiB", "status");
  for (const long rows : sizes) {
    const Measure m = run(rows);
    const bool complete = m.outputLines == rows + 1;
    const double perWall = rows > 0 ? static_cast<double>(rows) / m.wallSeconds : 0;
    const double perCpu =
        rows > 0 && m.cpuSeconds > 0 ? static_cast<double>(rows) / m.cpuSeconds : 0;
    std::printf("%12ld %10.2f %10.2f %14.0f %14.0f %12ld %7d%s\n", rows, m.wallSeconds,
                m.cpuSeconds, perWall, perCpu, m.maxRssKib, m.status,
                complete ? "" : "  (rows missing from the output)");
  }
  return 0;
}
