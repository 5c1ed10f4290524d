#!/usr/bin/env bash
# Short run of every fuzz target on its committed seed corpus, all side by side:
# FUZZ_SMOKE_SECONDS each (default 25). Builds the fuzz preset; installs nothing.
# Exits non-zero when the build fails or a target reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SMOKE_SECONDS:-25}
targets=(fuzz_answer_line fuzz_number_answer fuzz_text_answer fuzz_number_form
         fuzz_csv_reader fuzz_batch fuzz_command_line)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target rangestudy_fuzz_targets -j "$(nproc)"

out=build/fuzz/smoke
rm -rf "$out"
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$out/$target/corpus"
  # New inputs go to the scratch corpus (the first directory), never to the committed one.
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$out/$target/" "$out/$target/corpus" "fuzz/corpus/$target" \
    >"$out/$target/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$out/$target/log")
    echo "$target: ${runs:-?} runs in ${seconds} s, no finding"
  else
    failed=1
    echo "$target: FINDING (log and input in $out/$target/)"
    grep -E "ERROR|SUMMARY|Test unit written|^artifact_prefix" "$out/$target/log" || tail -20 "$out/$target/log"
  fi
done
exit "$failed"
