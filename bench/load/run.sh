#!/usr/bin/env bash
# Load and cost: a project file of 100,000 records and a time log of 100 MB
# (about six million events). Each operation runs on a fresh copy of the files,
# on a tmpfs and on disk, and reports its time and peak memory: the stop mode's
# stop-all, the timer batch's open and commit, deletion, a summary of 40 projects.
# Then the stop mode (client.exe s, the foundation fixture) on tmpfs beside disk
# in one hyperfine run, to show the price of the two syncs.
#   [BUILD_DIR=build] [PROJECTS=100000] [LOG_MB=100] bench/load/run.sh [DISK_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
disk="${1:-$root/..}/vellmora-load-$$"
shm="/dev/shm/vellmora-load-$$"
trap 'rm -rf "$disk" "$shm"' EXIT
mkdir -p "$disk/orig" "$disk/work" "$shm/work" "$shm/stop-orig" "$shm/stop-work" "$disk/stop-work"

"$build/bench_make_load_fixture" "$disk/orig" "${PROJECTS:-100000}" "${LOG_MB:-100}"
ls -l "$disk/orig"
for place in "$shm" "$disk"; do
  echo "== data on $(df --output=fstype "$place" | tail -1)"
  for op in stop batch delete summary; do
    cp "$disk/orig/client.pro" "$disk/orig/client.prd" "$place/work/"
    sync
    (cd "$place/work" && "$build/bench_load_op" "$op")
  done
done

command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
"$build/bench_make_stop_fixture" "$shm/stop-orig" 1000 100 60000
hyperfine -N --warmup 10 --runs 100 \
  --prepare "cp $shm/stop-orig/client.pro $shm/stop-orig/client.prd $shm/stop-work/" \
  --prepare "cp $shm/stop-orig/client.pro $shm/stop-orig/client.prd $disk/stop-work/" \
  -n "client.exe s, tmpfs" "/usr/bin/env PATH=$shm/stop-work $build/client.exe s" \
  -n "client.exe s, disk" "/usr/bin/env PATH=$disk/stop-work $build/client.exe s"
