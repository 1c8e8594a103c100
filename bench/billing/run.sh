#!/usr/bin/env bash
# The bill's speed beside the report's, by hand (never from CTest), under
# TZ=Europe/Berlin with the data on a tmpfs, each pair in one hyperfine run:
#  1. report --bill --format csv of the ten-year fixture beside report
#     --format csv of the same files (aim: at most 1.3 times);
#  2. one month's bill as HTML beside the same bill as CSV (aim: at most twice).
#   [BUILD_DIR=build] bench/billing/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed"; exit 2; }
export TZ=Europe/Berlin
work="/dev/shm/vellmora-bill-bench-$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
"$build/bench_make_ten_years" "$work"
# The terms of billing_bench.cpp: a default, a project at its own rate and
# unit, one in yen, one whose unit changes on a day.
cat > "$work/billing.ini" <<'INI'
[default]
rate = 120
currency = EUR
unit = 6m
rounding = up
rate.2021-01-01 = 135.5
[project 3]
rate = 95
unit = 15m
rounding = nearest
[project 7]
rate = 18000
currency = JPY
[project 11]
unit = 1m
unit.2019-07-01 = 0
INI
v="$build/vellmora"
echo "== 1. the bill of ten years beside the report, CSV"
hyperfine -N --warmup 3 --runs 30 \
  -n "report --format csv" "$v report --dir $work --format csv --output /dev/null" \
  -n "report --bill --format csv" "$v report --dir $work --bill --format csv --output /dev/null"
echo "== 2. one month's bill, HTML beside CSV"
hyperfine -N --warmup 3 --runs 50 \
  -n "report --bill --month 2020-03 --format csv" "$v report --dir $work --bill --month 2020-03 --format csv --output /dev/null" \
  -n "report --bill --month 2020-03 --format html" "$v report --dir $work --bill --month 2020-03 --format html --output /dev/null"
