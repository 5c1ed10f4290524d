#!/usr/bin/env bash
# Long fuzz runs: every target at once, each with WORKERS processes sharing one corpus
# (seeded from fuzz/corpus), for SECONDS each (defaults 660 and 3):
#   scripts/fuzz-long.sh [seconds] [workers]
# Prints, per target, the fuzzing time and executions summed over its processes, and
# any finding; exits non-zero when there is one. The corpora, logs and any failing
# input stay in build/fuzz/long/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-660}
workers=${2:-3}
targets=(fuzz_answer_line fuzz_number_answer fuzz_text_answer fuzz_number_form
         fuzz_csv_reader fuzz_csv_chunker fuzz_batch fuzz_command_line)
root=$PWD

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rangestudy_fuzz_targets -j "$(nproc)" >/dev/null

pids=()
for target in "${targets[@]}"; do
  dir=build/fuzz/long/$target
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/findings"
  cp fuzz/corpus/"$target"/* "$dir/corpus/"
  # -jobs writes one log per process, fuzz-<n>.log, in the working directory.
  (cd "$dir" && "$root/build/fuzz/fuzz/$target" -jobs="$workers" -workers="$workers" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$root/$dir/findings/" corpus >driver.log 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

failed=0
for target in "${targets[@]}"; do
  dir=build/fuzz/long/$target
  runs=$(cat "$dir"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: //p' |
    awk '{ sum += $1 } END { print sum + 0 }')
  time=$(cat "$dir"/fuzz-*.log | sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' |
    awk '{ sum += $1 } END { print sum + 0 }')
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f | wc -l)
  echo "$target: $workers processes, ${time} s of fuzzing in all, $runs executions," \
    "corpus $corpus inputs, $findings findings"
  if ((findings)) || grep -qE "^==[0-9]+==ERROR|deadly signal" "$dir"/fuzz-*.log; then
    failed=1
    grep -hE "ERROR|SUMMARY|Test unit written" "$dir"/fuzz-*.log || true
  fi
done
exit "$failed"
