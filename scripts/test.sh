#!/usr/bin/env bash
# Installs what the tests need when it is missing, builds, and runs every test:
# the suite with warnings as errors, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the code with threads under ThreadSanitizer, and a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/ensure-packages.sh
. scripts/ensure-packages.sh
ensure_packages "${build_packages[@]}" clang pkg-config libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev libclang-rt-14-dev
# Printing through CUPS: the library to build with, and a scheduler for the tests.
ensure_packages libcups2-dev cups-daemon cups-client cups-filters
# Reading the range maps back: GDAL's ogrinfo, and GeodSolve, with which the map test
# measures the circles.
ensure_packages gdal-bin geographiclib-tools
# The A4 page read back from the PDF the text filter makes.
ensure_packages poppler-utils
# The batch's end-to-end checks: exports written and read back with pandas, peak memory
# as GNU time reports it.
ensure_packages python3 python3-pandas time

jobs=$(nproc)

# Each stage says how long it took, so that a slow machine's log shows where time goes.
run_suite() {
  local preset=$1 start=$SECONDS
  echo "== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: built in $((SECONDS - start)) s; tests"
  ctest --preset "$preset" -j "$jobs"
  echo "== $preset: done in $((SECONDS - start)) s"
}

run_suite ci
run_suite sanitize
run_suite tsan

echo "== install, manual page and Debian package"
start=$SECONDS
bash scripts/package-check.sh
echo "== package: done in $((SECONDS - start)) s"

echo "== fuzz: smoke run"
start=$SECONDS
bash scripts/fuzz-smoke.sh
echo "== fuzz: done in $((SECONDS - start)) s; all in $SECONDS s"
