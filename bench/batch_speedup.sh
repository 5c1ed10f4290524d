#!/usr/bin/env bash
# The batch's rows per second on one core against a reference build, in one run on one
# machine: the reference commit (default 0362684, the program before the faster number
# routes of the batch) is exported into a temporary directory and built as this tree's
# program is (RelWithDebInfo); rangestudy_bench_batch then runs the two in turn, five
# times at each size, and prints the medians and their ratio.
#
#   bench/batch_speedup.sh [reference-commit] [rows...]    default rows: 1000000
#
# Needs the bench (or ci) build of this tree: build/bench, else build/ci.
set -euo pipefail
cd "$(dirname "$0")/.."

reference=${1:-0362684}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000000)
repeat=${RANGESTUDY_BENCH_REPEAT:-5}

build=build/bench
[[ -x $build/bench/rangestudy_bench_batch ]] || build=build/ci
if [[ ! -x $build/bench/rangestudy_bench_batch ]]; then
  echo "batch_speedup: build the benchmarks first (cmake --preset bench && cmake --build --preset bench)" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git archive "$reference" | tar -x -C "$scratch"
echo "== reference build of $(git rev-parse --short "$reference") in $scratch"
cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$scratch/build" --target rangestudy -j 4 >/dev/null

echo "== this tree: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' (with changes)')"
cmake --build "$build" --target rangestudy rangestudy_bench_batch -j 4 >/dev/null
"$build/bench/rangestudy_bench_batch" --program "$scratch/build/rangestudy" \
  --program "$build/rangestudy" --repeat "$repeat" "${sizes[@]}"
