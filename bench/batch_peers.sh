#!/usr/bin/env bash
# The batch beside its peers: `rangestudy --batch` with one thread and with every
# processor, a Python script with the csv module and one with pandas, all on the same
# file of typical studies, each timed and its peak memory read (GNU time's maximum
# resident set). The peers run only where Debian's Python has what they need.
#
#   bench/batch_peers.sh PROGRAM [ROWS]      # ROWS defaults to 1000000
set -euo pipefail
program=$1
rows=${2:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  echo "band,name,tx_power_watts,tx_antenna_gain_db,rx_antenna_gain_db,tx_line_loss_db,rx_line_loss_db,noise_degradation_db,sinad_sensitivity_uv,tx_antenna_height_ft,rx_antenna_height_ft,frequency_mhz,tx_site_elevation_ft,terrain_elevation_ft"
  awk -v rows="$rows" 'BEGIN { for (i = 0; i < rows; i++) printf "2,,%d,6,3,2,1,3,.35,200,6,155,1000,900\n", 50 + i % 100 }'
} >"$work/studies.csv"

# Runs one peer on the file: its rows a second and its peak memory.
measure() {
  local label=$1
  shift
  local start end seconds
  start=$(date +%s.%N)
  /usr/bin/time -f '%M' -o "$work/rss" "$@" <"$work/studies.csv" >"$work/out.csv"
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc -l)
  printf '  %-28s %8.2f s %10.0f rows/s %8.1f MiB\n' "$label" "$seconds" \
    "$(echo "$rows / $seconds" | bc -l)" "$(echo "$(cat "$work/rss") / 1024" | bc -l)"
}

echo "batch beside its peers: $rows typical studies from a file, load average $(cut -d' ' -f1-3 /proc/loadavg)"
measure "rangestudy --jobs 1" "$program" --batch - --jobs 1
measure "rangestudy --jobs $(nproc)" "$program" --batch - --jobs "$(nproc)"
if "$python" -c 'import csv' 2>/dev/null; then
  measure "python3 csv module" "$python" "$here/peers/batch_csv.py"
fi
if "$python" -c 'import pandas' 2>/dev/null; then
  measure "python3 pandas" "$python" "$here/peers/batch_pandas.py"
else
  echo "  (pandas not installed: apt-get install python3-pandas)"
fi
