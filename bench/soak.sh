#!/usr/bin/env bash
# Soak of the rerun loop: one scripted session of N reruns through a pipe (default
# 10000), fed a few reruns ahead of the program. Prints the resident memory at rerun 100
# and at the last rerun (VmRSS, and VmHWM at the end), the exit status, and the wall and
# CPU time per rerun. Several counts (`bench/soak.sh 10 100 1000 10000`) run side by
# side, one session each. Measures only: nothing about time is asserted; a session that
# does not end normally with status 0 makes the script fail.
#
# The output goes into a pipe, where the tones take no time, so the wall time per rerun is
# the work's.
#
# The program: $RANGESTUDY_BIN, else the release build of the preset default.
# The feeder is bench/soak_feeder.py; the typical study comes from examples/.
set -euo pipefail
cd "$(dirname "$0")/.."

counts=("$@")
((${#counts[@]})) || counts=(10000)
for count in "${counts[@]}"; do
  [[ "$count" =~ ^[1-9][0-9]*$ ]] || {
    echo "usage: $0 [reruns ...]" >&2
    exit 2
  }
done

program=${RANGESTUDY_BIN:-}
if [ -z "$program" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target rangestudy -j "$(nproc)" >/dev/null
  program=build/default/rangestudy
fi


logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=()
for count in "${counts[@]}"; do
  python3 bench/soak_feeder.py "$program" examples/typical-study.txt "$count" >"$logs/$count" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!counts[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$logs/${counts[$i]}"
done
exit "$failed"
