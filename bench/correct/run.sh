#!/usr/bin/env bash
# vellmora add, change and note with the window closed, whole process, in one
# hyperfine run on the ten-year files (bench/cli) with 10,000 corrections in
# client.prc, beside vellmora stop of a running project on the same files,
# the files restored before every run, on a tmpfs (goal: each at most 2 times
# the stop). vellmora stop --at beside them too: it judges its moment against
# the corrected intervals, so it lays the same overlay over the whole log as
# a correction does, where a stop now only looks at the log's tail.
#   [BUILD_DIR=build] bench/correct/run.sh [DATA_DIR]   (after scripts/build)
# On a 15-core virtual machine (RelWithDebInfo, tmpfs), 2027-01-03: stop 1.3
# ms, add, change and note 2.6 to 2.9 ms: 1.85 to 2.2 times the stop over
# several runs, about 2.0 at the median (before: 3.2). What is left is the
# overlay itself: its 30,000 entries of 32 bytes (235 fresh pages, at 2 to 3 us
# each here) and about 12 million instructions; client.prc's bytes, which the
# overlay reads in place, are read whole by the stop's own check of the files
# as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
data="${1:-/dev/shm}/vellmora-correct-bench-$$"
mkdir -p "$data/orig" "$data/work"
trap 'rm -rf "$data"' EXIT
export TZ=UTC
"$build/bench_make_ten_years" "$data/orig" >/dev/null
eval "$("$build/bench_make_ten_year_corrections" "$data/orig")"
cd "$data/work"
# No session bus: the files are free, so no run asks for one anyway.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
v="$build/vellmora"
hyperfine -N --warmup 10 --runs 100 \
  --prepare "cp $data/orig/client.pro $data/orig/client.prd $data/orig/client.prc $data/work/" \
  --export-json "$data/result.json" --export-markdown "$data/result.md" \
  -n "vellmora stop" "$v stop --id $RUNNING" \
  -n "vellmora stop --at" "$v stop --id $RUNNING --at=-1m" \
  -n "vellmora add" "$v add --id $ID 2015-06-01T09:00 2015-06-01T10:00" \
  -n "vellmora change" "$v change --id $ID --at $AT --to $TO" \
  -n "vellmora note" "$v note --id $ID --at $AT words_of_a_note"
cat "$data/result.md"
python3 - "$data/result.json" <<'PY'
import json, sys
res = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
for c in ("add", "change", "note"):
    a, s, t = res["vellmora " + c], res["vellmora stop"], res["vellmora stop --at"]
    print("vellmora %-6s / vellmora stop: %.2f by the means, %.2f by the medians (goal <= 2); / stop --at: %.2f"
          % (c, a["mean"] / s["mean"], a["median"] / s["median"], a["mean"] / t["mean"]))
PY
