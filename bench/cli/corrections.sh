#!/usr/bin/env bash
# vellmora report of the ten-year fixture with its 10,000 corrections
# (client.prc, notes of a few words) beside the same files without them, in
# one hyperfine run, text and CSV; data on a tmpfs, TZ=Europe/Berlin. By hand:
#   [BUILD_DIR=build] bench/cli/corrections.sh
# On a 15-core virtual machine (RelWithDebInfo, tmpfs), 2027-01-03: text
# 10.6 ms beside 12.7 ms (1.16 to 1.20 over several runs), CSV 7.6 ms beside
# 9.7 ms (1.21 to 1.30). Of the difference, about 390 more pages touched
# (the overlay's 30,000 entries of 32 bytes, client.prc's 480 KB read whole
# for the snapshot, the notes kept) cost about 1 ms on a machine where a
# fresh page costs 2 to 3 us; the overlay's 13.6 million instructions the
# rest. (Before: 1.43 and 1.64, with about 1,700 more pages.)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed"; exit 2; }
export TZ=Europe/Berlin
work="/dev/shm/vellmora-corrections-bench-$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/plain" "$work/corrected"
"$build/bench_make_ten_years" "$work/plain" >/dev/null
cp "$work/plain"/client.pro "$work/plain"/client.prd "$work/corrected/"
# (bench/correct's maker; the interval it names for run.sh is not needed here)
"$build/bench_make_ten_year_corrections" "$work/corrected" >/dev/null
v="$build/vellmora"
for format in text csv; do
  hyperfine -N --warmup 5 --runs 50 --export-json "$work/$format.json" \
    -n "report --format $format, no client.prc" "$v report --dir $work/plain --format $format" \
    -n "report --format $format, 10,000 corrections" "$v report --dir $work/corrected --format $format"
  python3 - "$work/$format.json" "$format" <<'PY'
import json, sys
plain, corrected = json.load(open(sys.argv[1]))["results"]
print("report --format %s, with / without corrections: %.2f by the means, %.2f by the medians (goal <= 1.2)"
      % (sys.argv[2], corrected["mean"] / plain["mean"], corrected["median"] / plain["median"]))
PY
done
