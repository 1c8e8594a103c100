#!/usr/bin/env bash
# vellmora report of the ten-year fixture with its 10,000 corrections
# (client.prc, notes of a few words) beside the same files without them, in
# one hyperfine run, text and CSV; data on a tmpfs, TZ=Europe/Berlin. By hand:
#   [BUILD_DIR=build] bench/cli/corrections.sh
# On a 15-core machine (RelWithDebInfo, tmpfs): text 10.0 ms beside 14.3 ms
# (1.43x), CSV 7.2 ms beside 11.9 ms (1.64x). Most of the difference is the
# overlay's whole-file lists (about 1,700 more page faults: 3.6 ms system time
# against 0.7 ms); the report's own part is small.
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
  hyperfine -N --warmup 5 --runs 50 \
    -n "report --format $format, no client.prc" "$v report --dir $work/plain --format $format" \
    -n "report --format $format, 10,000 corrections" "$v report --dir $work/corrected --format $format"
done
