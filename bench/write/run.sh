#!/usr/bin/env bash
# vellmora's write commands with the window closed, whole process, in one
# hyperfine run on the stop mode's fixture (1,000 projects, 100 running, a
# 60,000-event log), the files restored before every run, on a tmpfs:
#   vellmora stop --all beside client.exe s on the same files (goal: at most
#   1.3 times client.exe s), and vellmora status beside a C program that
#   returns at once (goal: at most 3 times it).
#   [EVENTS=60000] [BUILD_DIR=build] bench/write/run.sh [DATA_DIR]   (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
data="${1:-/dev/shm}/vellmora-write-bench-$$"
mkdir -p "$data/orig" "$data/work"
trap 'rm -rf "$data"' EXIT
"$build/bench_make_stop_fixture" "$data/orig" 1000 100 "${EVENTS:-60000}"
cd "$data/work"
# No session bus: the files are free, so no run asks for one anyway.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
hyperfine -N --warmup 20 --runs 300 \
  --prepare "cp $data/orig/client.pro $data/orig/client.prd $data/work/" \
  --export-json "$data/result.json" --export-markdown "$data/result.md" \
  -n floor "$build/bench_noop" \
  -n "client.exe s" "$build/client.exe s" \
  -n "vellmora stop --all" "$build/vellmora stop --all" \
  -n "vellmora status" "$build/vellmora status"
cat "$data/result.md"
python3 - "$data/result.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
print("vellmora stop --all / client.exe s: %.2f (goal <= 1.3)" % (r["vellmora stop --all"] / r["client.exe s"]))
print("vellmora status / floor:            %.2f (goal <= 3)" % (r["vellmora status"] / r["floor"]))
PY
