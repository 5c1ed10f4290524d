// The batch front end at scale: `rangestudy --batch` fed typical studies through a pipe,
// generated on the fly (the transmitter power varies from row to row), its output read
// back through another pipe and its rows counted. For each size: rows per second of wall
// time and per second of the program's own CPU time (user + system: one core, as this
// build's program runs with --jobs 1 unless told otherwise), and its peak resident
// memory (ru_maxrss of wait4). A run of 0 rows (the header alone) gives the memory of
// the program itself: its libraries and runtime, which the rows then add to.
//   rangestudy_bench_batch [--program PATH | --jobs N]... [--repeat N] [rows...]
//     default: this build's program with --jobs 1, once, at 0 100000 1000000 10000000 rows
// With several programs (a reference build first, see bench/batch_speedup.sh) every
// size runs each program in turn, N times over, and the medians of each program close
// the output with their ratio to the first program's. `--jobs N` adds this build's
// program run with --jobs N: `--jobs 1 --jobs 15` compares one thread with fifteen; with
// threads the CPU figure is the sum over them, and the wall figure is the one to read.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pty_session.h"

namespace rangestudy::bench {

namespace {

using Clock = std::chrono::steady_clock;

const std::string builtProgram = RANGESTUDY_BENCH_PROGRAM;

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

// A program to measure and the arguments after its --batch.
struct Program {
  std::string path;
  std::vector<std::string> arguments;
  [[nodiscard]] std::string label() const {
    std::string text = path;
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
  }
};

Measure run(const Program& program, long rows) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) std::exit(1);
  std::vector<std::string> arguments{"--batch"};
  arguments.insert(arguments.end(), program.arguments.begin(), program.arguments.end());
  const testing::ExecArguments args(program.path, {}, arguments);
  const auto start = Clock::now();
  // Standard error as the benchmark's own: the batch front end reports bad rows there.
  const pid_t pid = testing::startProgram(args, input[0], output[1], STDERR_FILENO);
  close(input[0]);
  close(output[1]);
  std::thread feeder(feed, input[1], rows);

  Measure measure;
  std::vector<char> buffer(64 * 1024);
  for (ssize_t got; (got = read(output[0], buffer.data(), buffer.size())) > 0;) {
    measure.outputLines += std::count(buffer.begin(), buffer.begin() + got, '\n');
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

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Options {
  std::vector<Program> programs;
  int repeat = 1;
  std::vector<long> sizes;
};

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--program" && i + 1 < argc) {
      options.programs.push_back({argv[++i], {}});
    } else if (argument == "--jobs" && i + 1 < argc) {
      // This build's program with --jobs N; the references never take it.
      options.programs.push_back({builtProgram, {"--jobs", argv[++i]}});
    } else if (argument == "--repeat" && i + 1 < argc) {
      options.repeat = std::max(1, std::atoi(argv[++i]));
    } else {
      options.sizes.push_back(std::atol(argv[i]));
    }
  }
  // One thread, so that the CPU figure is one core's.
  if (options.programs.empty()) options.programs.push_back({builtProgram, {"--jobs", "1"}});
  if (options.sizes.empty()) options.sizes = {0, 100000, 1000000, 10000000};
  return options;
}

double rowsPer(long rows, double seconds) {
  return rows > 0 && seconds > 0 ? static_cast<double>(rows) / seconds : 0;
}

void printMeasure(long rows, std::size_t program, const Measure& m) {
  const bool complete = m.outputLines == rows + 1;
  std::printf("%12ld %4zu %10.2f %10.2f %14.0f %14.0f %12ld %7d%s\n", rows, program + 1,
              m.wallSeconds, m.cpuSeconds, rowsPer(rows, m.wallSeconds),
              rowsPer(rows, m.cpuSeconds), m.maxRssKib, m.status,
              complete ? "" : "  (rows missing from the output)");
  std::fflush(stdout);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median rows per second of CPU and of wall time of each program at each size,
// and each program's ratio to the first one's.
void printMedians(const Options& options,
                  const std::vector<std::vector<std::vector<Measure>>>& measures) {
  std::printf("\nmedians of %d runs (program 1 is the reference):\n", options.repeat);
  std::printf("%12s %4s %14s %14s %12s %12s\n", "rows", "prog", "rows/s cpu", "rows/s wall",
              "ratio cpu", "ratio wall");
  for (std::size_t s = 0; s < options.sizes.size(); ++s) {
    const long rows = options.sizes[s];
    double firstCpu = 0;
    double firstWall = 0;
    for (std::size_t p = 0; p < options.programs.size(); ++p) {
      std::vector<double> cpu;
      std::vector<double> wall;
      for (const Measure& m : measures[s][p]) {
        cpu.push_back(rowsPer(rows, m.cpuSeconds));
        wall.push_back(rowsPer(rows, m.wallSeconds));
      }
      const double medianCpu = median(cpu);
      const double medianWall = median(wall);
      if (p == 0) {
        firstCpu = medianCpu;
        firstWall = medianWall;
      }
      std::printf("%12ld %4zu %14.0f %14.0f %12.2f %12.2f\n", rows, p + 1, medianCpu, medianWall,
                  firstCpu > 0 ? medianCpu / firstCpu : 0,
                  firstWall > 0 ? medianWall / firstWall : 0);
    }
  }
}

}  // namespace

}  // namespace rangestudy::bench

int main(int argc, char** argv) {
  using namespace rangestudy::bench;
  std::signal(SIGPIPE, SIG_IGN);
  const Options options = parseOptions(argc, argv);

  std::printf("batch front end: typical studies through a pipe; load average %s\n",
              loadAverage().c_str());
  for (std::size_t p = 0; p < options.programs.size(); ++p) {
    std::printf("program %zu: %s\n", p + 1, options.programs[p].label().c_str());
  }
  std::printf("%12s %4s %10s %10s %14s %14s %12s %7s\n", "rows", "prog", "wall s", "cpu s",
              "rows/s wall", "rows/s cpu", "peak RSS KiB", "status");
  // measures[size][program]: one Measure a repetition.
  std::vector<std::vector<std::vector<Measure>>> measures(
      options.sizes.size(), std::vector<std::vector<Measure>>(options.programs.size()));
  for (std::size_t s = 0; s < options.sizes.size(); ++s) {
    for (int r = 0; r < options.repeat; ++r) {
      for (std::size_t p = 0; p < options.programs.size(); ++p) {
        const Measure m = run(options.programs[p], options.sizes[s]);
        printMeasure(options.sizes[s], p, m);
        measures[s][p].push_back(m);
      }
    }
  }
  if (options.programs.size() > 1 || options.repeat > 1) printMedians(options, measures);
  std::printf("load average at the end %s\n", loadAverage().c_str());
  return 0;
}
