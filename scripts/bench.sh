#!/usr/bin/env bash
# Builds and runs every benchmark and prints its figures: terminal bytes, start-up time,
# a hard copy through a private CUPS scheduler, the micro-benchmarks, the batch front
# end's rows per second and memory, and the cost of sessions with more and more reruns.
#
#   scripts/bench.sh
#   RANGESTUDY_BENCH_RERUNS="10 100 1000" scripts/bench.sh   # without the longest session
#   RANGESTUDY_BENCH_STARTS=500 scripts/bench.sh              # more start-up runs
#
# The sessions of reruns write into a pipe, where the tones take no time, so even the
# session of 10,000 reruns takes seconds. The figures are printed, never checked.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/ensure-packages.sh
. scripts/ensure-packages.sh
ensure_packages "${build_packages[@]}" pkg-config libgtest-dev libvterm-dev libbenchmark-dev
ensure_packages cups-daemon cups-filters  # the private scheduler of the hard-copy benchmark
# The batch under hostile inputs, and beside its peers (python3-pandas for the pandas one).
ensure_packages python3 time bc

build=build/bench
reruns=${RANGESTUDY_BENCH_RERUNS:-10 100 1000 10000}
starts=${RANGESTUDY_BENCH_STARTS:-200}

echo "== build ($build, preset bench)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null

echo
echo "== machine"
echo "  $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) processors"
echo "  $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# The timing figures first, the long sessions last.
"$build/bench/rangestudy_bench_startup" "$starts"
echo
"$build/bench/rangestudy_bench_micro"
echo
"$build/bench/rangestudy_bench_terminal_bytes"
echo
"$build/bench/rangestudy_bench_cups_hard_copy"
echo
"$build/bench/rangestudy_bench_batch"
echo
echo "the batch beside its peers"
bash bench/batch_peers.sh "$build/rangestudy"
echo
echo "batch front end under hostile inputs: peak resident memory"
/usr/bin/python3 bench/batch_hostile_memory.py "$build/rangestudy"
echo
# shellcheck disable=SC2086  # one argument per session size
"$build/bench/rangestudy_bench_rerun_cost" $reruns
