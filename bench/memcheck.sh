#!/usr/bin/env bash
# Memory check of a scripted session under valgrind's memcheck: the typical study, a
# hard copy, then RERUNS reruns (default 50) with a hard copy at every tenth, printed
# to a file that stands in for the printer. Prints valgrind's summaries and the size of
# the printed output; fails on any memory error or leak, or when the run does not end
# with status 0.
#   bench/memcheck.sh [reruns]
# The program is built in build/fuzz-memcheck with the printer device set to the file.
# valgrind carries out extended-precision arithmetic in double precision, so the last
# digit of a number in the printed file can differ from a run outside valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

reruns=${1:-50}
[[ "$reruns" =~ ^[0-9]+$ ]] || {
  echo "usage: $0 [reruns]" >&2
  exit 2
}
command -v valgrind >/dev/null || {
  echo "valgrind is not installed (apt-get install valgrind)" >&2
  exit 2
}

printer=/tmp/rangestudy-memcheck-printer
build=build/fuzz-memcheck
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DRANGESTUDY_PRINTER_DEVICE="$printer" >/dev/null
cmake --build "$build" --target rangestudy -j "$(nproc)" >/dev/null

# The typical study (Enter gate, band 2, no name, the twelve numbers), a hard copy.
script=$(<examples/typical-study.txt)$'\ny\n'
changes=($'2\n50\n' $'14\n' $'9\n450\n' $'10\n300\n' $'1\n3\n460\n')
for ((k = 1; k <= reruns; ++k)); do
  script+=$'y\n'"${changes[k % ${#changes[@]}]}"
  ((k % 10 == 0)) && script+=$'y\n' || script+=$'n\n'
done
script+=$'n\n'

: >"$printer"  # the device file must exist
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s' "$script" |
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --error-exitcode=1 --log-file="$log" \
    "$build/rangestudy" >/dev/null || status=$?

grep -E "HEAP SUMMARY|in use at exit|total heap usage|All heap blocks|LEAK SUMMARY|lost:|reachable:|suppressed:|ERROR SUMMARY" "$log" |
  sed 's/^==[0-9]*== //'
reports=$(grep -c "Computed range for 90% probability of communication is:" "$printer" || true)
echo "reruns $reruns: exit status $status; printer file $(wc -c <"$printer") bytes," \
  "$(grep -c "^" "$printer") lines, $reports reports printed"
exit "$status"
