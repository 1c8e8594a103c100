#!/usr/bin/env bash
# vellmora report of the ten-year fixture with its 10,000 corrections
# (client.prc, notes of a few words) beside the same files without them, in
# one hyperfine run, text and CSV; data on a tmpfs, TZ=Europe/Berlin. By hand:
#   [BUILD_DIR=build] bench/cli/corrections.sh
# On a 15-core virtual machine (RelWithDebInfo, tmpfs), 2027-01-03, medians
# of 100 runs a side: text 10.1 ms beside 11.7 ms (1.16; goal 1.2), CSV 7.2
# ms beside 9.1 ms (1.25). Of the difference, about 390 more pages touched
# (the overlay's 30,000 entries of 32 bytes, client.prc's 480 KB read whole
# for the snapshot, the notes kept) cost about 1 ms on a machine where a
# fresh page costs 2 to 3 us; the overlay's 13.6 million instructions the
# rest, the same for both formats (so the faster CSV shows more of it).
# Before: 1.43 and 1.64, with about 1,700 more pages.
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
# Five rounds a format, 20 runs of each side a round, so that the machine's
# slow spells (other guests on a virtual machine) fall on both alike; the
# ratio is taken over all 100 runs of each.
rounds="${ROUNDS:-5}"
for format in text csv; do
  for r in $(seq "$rounds"); do
    hyperfine -N --warmup 3 --runs 20 --export-json "$work/$format-$r.json" \
      -n "report --format $format, no client.prc" "$v report --dir $work/plain --format $format" \
      -n "report --format $format, 10,000 corrections" "$v report --dir $work/corrected --format $format" \
      >/dev/null
  done
  python3 - "$format" "$work/$format"-*.json <<'PY'
import json, statistics, sys
plain, corrected = [], []
for name in sys.argv[2:]:
    a, b = json.load(open(name))["results"]
    plain += a["times"]
    corrected += b["times"]
print("report --format %s: %.2f ms without client.prc, %.2f ms with 10,000 corrections (medians of %d runs):"
      " %.2f by the means, %.2f by the medians (goal <= 1.2)"
      % (sys.argv[1], 1000 * statistics.median(plain), 1000 * statistics.median(corrected), len(plain),
         statistics.mean(corrected) / statistics.mean(plain),
         statistics.median(corrected) / statistics.median(plain)))
PY
done
