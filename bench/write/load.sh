#!/usr/bin/env bash
# PROCESSES vellmora processes started at once on one pair of files (6
# projects, an empty log, on a tmpfs, window closed): random start, stop and
# switch, as the CliWriteLoad test runs them. Prints the wall time until the
# last one ended and how many had the files within the lock's 2 s wait (the
# others end with "held by another program"). On an idle machine every one
# gets its turn; the test asserts only what holds on any machine.
#   [PROCESSES=200] [ROUNDS=5] [BUILD_DIR=build] bench/write/load.sh [DATA_DIR]   (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
processes="${PROCESSES:-200}"
data="${1:-/dev/shm}/vellmora-write-load-$$"
mkdir -p "$data/orig" "$data/work" "$data/out"
trap 'rm -rf "$data"' EXIT
"$build/bench_make_stop_fixture" "$data/orig" 6 0 0
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent XDG_RUNTIME_DIR=/nonexistent
verbs=(start stop switch)
RANDOM=17
for ((round = 1; round <= ${ROUNDS:-5}; round++)); do
  cp "$data/orig/client.pro" "$data/orig/client.prd" "$data/work/"
  rm -f "$data/out/"*
  began=$(date +%s%N)
  pids=()
  for ((i = 0; i < processes; i++)); do
    "$build/vellmora" --dir "$data/work" "${verbs[RANDOM % 3]}" --id $((RANDOM % 6)) \
      >"$data/out/$i" 2>&1 &
    pids+=($!)
  done
  ok=0 refused=0 held=0
  for ((i = 0; i < processes; i++)); do
    if wait "${pids[i]}"; then ok=$((ok + 1))
    elif grep -q "held by another program" "$data/out/$i"; then held=$((held + 1))
    else refused=$((refused + 1)); fi
  done
  ms=$((($(date +%s%N) - began) / 1000000))
  echo "round $round: $processes processes in $ms ms: $ok done, $refused refused, $held waited in vain" \
       "($(((ok + refused) * 100 / processes))% had their turn)"
done
