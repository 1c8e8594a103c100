#!/usr/bin/env bash
# vellmora add, change and note with the window closed, whole process, in one
# hyperfine run on the ten-year files (bench/cli) with 10,000 corrections in
# client.prc, beside vellmora stop of a running project on the same files,
# the files restored before every run, on a tmpfs (goal: each at most 2 times
# the stop). vellmora stop --at beside them too: it judges its moment against
# the corrected intervals, so it lays the same overlay over the whole log as
# a correction does, where a stop now only looks at the log's tail.
#   [BUILD_DIR=build] bench/correct/run.sh [DATA_DIR]   (after scripts/build)
# On a 15-core virtual machine (RelWithDebInfo, tmpfs), 2027-01-03, medians
# of 200 runs each: stop 1.35 ms; add, change and note 2.5 to 2.6 ms, 1.86 to
# 1.94 times the stop over three runs of this script (before: 3.2). What is
# left is the overlay itself: its 30,000 entries of 32 bytes (235 fresh pages,
# at 2 to 3 us each here) and about 12 million instructions; client.prc's
# bytes, which the overlay reads in place, are read whole by the stop's own
# check of the files as well.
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
# Five rounds of 40 runs a command, so that the machine's slow spells (other
# guests on a virtual machine) fall on every command alike; the ratios are
# taken over all 200 runs of each.
rounds="${ROUNDS:-5}"
for r in $(seq "$rounds"); do
  hyperfine -N --warmup 5 --runs 40 \
    --prepare "cp $data/orig/client.pro $data/orig/client.prd $data/orig/client.prc $data/work/" \
    --export-json "$data/result-$r.json" --export-markdown "$data/result-$r.md" \
    -n "vellmora stop" "$v stop --id $RUNNING" \
    -n "vellmora stop --at" "$v stop --id $RUNNING --at=-1m" \
    -n "vellmora add" "$v add --id $ID 2015-06-01T09:00 2015-06-01T10:00" \
    -n "vellmora change" "$v change --id $ID --at $AT --to $TO" \
    -n "vellmora note" "$v note --id $ID --at $AT words_of_a_note" >/dev/null
done
cat "$data/result-$rounds.md"
python3 - "$data"/result-*.json <<'PY'
import json, statistics, sys
times = {}
for name in sys.argv[1:]:
    for x in json.load(open(name))["results"]:
        times.setdefault(x["command"], []).extend(x["times"])
mean = {c: statistics.mean(t) for c, t in times.items()}
median = {c: statistics.median(t) for c, t in times.items()}
print("over %d runs each: vellmora stop %.2f ms (median), stop --at %.2f ms"
      % (len(times["vellmora stop"]), 1000 * median["vellmora stop"], 1000 * median["vellmora stop --at"]))
for c in ("add", "change", "note"):
    k = "vellmora " + c
    print("vellmora %-6s %.2f ms / vellmora stop: %.2f by the means, %.2f by the medians (goal <= 2); / stop --at: %.2f"
          % (c, 1000 * median[k], mean[k] / mean["vellmora stop"], median[k] / median["vellmora stop"],
             median[k] / median["vellmora stop --at"]))
PY
