#!/usr/bin/env bash
# The batch's rows per second on one core against reference builds, in one run on one
# machine: each reference commit (default 0362684, the program before the faster number
# routes of the batch; several separated by commas) is exported into a temporary
# directory and built as this tree's program is (RelWithDebInfo); rangestudy_bench_batch
# then runs them and this tree's program in turn (with --jobs 1, the one-core figure, and
# with one thread for each processor), five times at each size, and prints the medians
# and their ratio to the first reference.
#
#   bench/batch_speedup.sh [commit[,commit...]] [rows...]    default rows: 1000000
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
programs=()
IFS=, read -ra commits <<<"$reference"
for commit in "${commits[@]}"; do
  source_dir=$scratch/$commit
  mkdir -p "$source_dir"
  git archive "$commit" | tar -x -C "$source_dir"
  echo "== reference build of $(git rev-parse --short "$commit") in $source_dir"
  cmake -S "$source_dir" -B "$source_dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$source_dir/build" --target rangestudy -j 4 >/dev/null
  programs+=(--program "$source_dir/build/rangestudy")
done

echo "== this tree: $(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' (with changes)')"
cmake --build "$build" --target rangestudy rangestudy_bench_batch -j 4 >/dev/null
# This tree's program on one thread (the one-core figure), then on every processor.
"$build/bench/rangestudy_bench_batch" "${programs[@]}" --jobs 1 --jobs "$(nproc)" \
  --repeat "$repeat" "${sizes[@]}"
