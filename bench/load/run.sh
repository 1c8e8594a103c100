#!/usr/bin/env bash
# Load and cost: a project file of 100,000 records and a time log of 100 MB
# (about six million events). Each operation runs RUNS times, each time on a
# fresh copy of the files, on a tmpfs and on disk; it prints the median time
# and the largest peak memory: the stop mode's stop-all, the timer batch's
# open and commit, deletion, a summary of 40 projects.
# Then the stop mode (client.exe s, the foundation fixture) on tmpfs beside disk
# in one hyperfine run, to show the price of the two syncs. Both rows run
# client.exe itself (no wrapper process): PATH names one link, which each
# row's preparation points at its own folder.
#   [BUILD_DIR=build] [PROJECTS=100000] [LOG_MB=100] [RUNS=5] bench/load/run.sh [DISK_DIR]
# DISK_DIR (default: the build folder) holds the disk copies.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
runs="${RUNS:-5}"
disk="${1:-$build}/vellmora-load-$$"
shm="/dev/shm/vellmora-load-$$"
trap 'rm -rf "$disk" "$shm"' EXIT
mkdir -p "$disk/orig" "$disk/work" "$shm/work" "$shm/stop-orig" "$shm/stop-work" "$disk/stop-work" "$shm/empty"

"$build/bench_make_load_fixture" "$disk/orig" "${PROJECTS:-100000}" "${LOG_MB:-100}"
ls -l "$disk/orig"
for place in "$shm" "$disk"; do
  echo "== data on $(df --output=fstype "$place" | tail -1), median of $runs runs"
  for op in stop batch delete summary; do
    results=()
    for ((i = 0; i < runs; i++)); do
      cp "$disk/orig/client.pro" "$disk/orig/client.prd" "$place/work/"
      sync
      results+=("$(cd "$place/work" && "$build/bench_load_op" "$op")")
    done
    # bench_load_op prints: OP result RC MS ms peak MB MB
    printf '%s\n' "${results[@]}" | sort -g -k4,4 | awk -v op="$op" '
      { ms[NR] = $4; if ($7 > peak) peak = $7; if ($3 != 0) bad++ }
      END {
        med = NR % 2 ? ms[(NR + 1) / 2] : (ms[NR / 2] + ms[NR / 2 + 1]) / 2
        printf "%-8s median %9.1f ms  (%.1f to %.1f)  peak %7.1f MB%s\n", op, med, ms[1], ms[NR], peak,
               bad ? "  (" bad " runs failed)" : ""
      }'
  done
done

command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
"$build/bench_make_stop_fixture" "$shm/stop-orig" 1000 100 60000
link="$shm/stop-here"
cd "$shm/empty"   # the current directory holds no data file: the search goes on to PATH
PATH="$link" "$(command -v hyperfine)" -N --warmup 10 --runs 100 \
  --prepare "/bin/sh -c 'PATH=/usr/bin:/bin; cp $shm/stop-orig/client.pro $shm/stop-orig/client.prd $shm/stop-work/ && ln -sfn $shm/stop-work $link'" \
  --prepare "/bin/sh -c 'PATH=/usr/bin:/bin; cp $shm/stop-orig/client.pro $shm/stop-orig/client.prd $disk/stop-work/ && ln -sfn $disk/stop-work $link'" \
  -n "client.exe s, tmpfs" "$build/client.exe s" \
  -n "client.exe s, disk" "$build/client.exe s"
