#!/usr/bin/env bash
# Stop mode, whole process: client.exe s on 1,000 projects (100 running) and a
# 60,000-event time log, beside a C program that returns at once (the floor)
# and a C++ one linked dynamically as usual, in one hyperfine run. Goal:
# client.exe s at most 1.5 times the floor (it walks the log's record lengths
# before it appends: a torn tail is cut back, damage stops it). The data files are restored before every run. By default they
# lie on a tmpfs (/dev/shm), so the program is measured, not the disk; pass a
# folder on disk as $1 to see the price of the syncs.
#   [EVENTS=60000] [BUILD_DIR=build] bench/stop_mode/run.sh [DATA_DIR]   (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
data="${1:-/dev/shm}/vellmora-bench-$$"
mkdir -p "$data/orig" "$data/work"
trap 'rm -rf "$data"' EXIT
"$build/bench_make_stop_fixture" "$data/orig" 1000 100 "${EVENTS:-60000}"
cd "$data/work"
hyperfine -N --warmup 20 --runs 300 \
  --prepare "cp $data/orig/client.pro $data/orig/client.prd $data/work/" \
  --export-markdown "$data/result.md" \
  -n floor "$build/bench_noop" \
  -n "C++ no-op" "$build/bench_noop_cxx" \
  -n "client.exe s" "$build/client.exe s"
cat "$data/result.md"
