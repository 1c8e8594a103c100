#!/usr/bin/env bash
# vellmora's write commands through the open window, whole process, in one
# hyperfine run on the ten-year fixture (40 projects, about 30,000 intervals)
# on a tmpfs, with the window (offscreen) on a session bus of the script's own:
#   vellmora stop --all, the window doing the stop, beside dbus-send's Ping of
#   the same window (goal: at most 1.5 times the Ping), and beside
#   `timew stop` on a timewarrior database of the same ten years (goal: at
#   least 3 times faster). Before every run (outside the timing) the window
#   stops everything and starts ten timers again (timewarrior: `timew start`
#   of an interval two seconds back).
# Needs hyperfine, dbus-send (dbus-bin), dbus-daemon and timewarrior; the
# timewarrior database is loaded once (slow: one `timew track` per interval)
# and kept in ~/.cache/vellmora-bench, as bench/cli/run.sh keeps it.
#   [BUILD_DIR=build] [RUNS=200] bench/window_bus/run.sh     (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
for tool in hyperfine dbus-send dbus-daemon timew; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (hyperfine, dbus-bin, dbus-daemon, timewarrior)"; exit 2; }
done
export TZ=UTC
work="/dev/shm/vellmora-window-bus-bench-$$"
mkdir -p "$work/ten" "$work/bus"
window=0
bus=0
cleanup() {
  [ "$window" -gt 0 ] && kill "$window" 2>/dev/null && wait "$window" 2>/dev/null || true
  [ "$bus" -gt 0 ] && kill "$bus" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$build/bench_make_ten_years" "$work/ten"

cache="${XDG_CACHE_HOME:-$HOME/.cache}/vellmora-bench"
db="$cache/timew-$(md5sum "$work/ten/timew.txt" | cut -c1-12)"
if [ ! -d "$db" ]; then
  mkdir -p "$cache"
  rm -rf "$db.part"
  "$root/bench/cli/load_timew.sh" "$work/ten/timew.txt" "$db.part"
  mv "$db.part" "$db"
fi
# timewarrior writes to its database: it works on a copy on the tmpfs.
cp -r "$db" "$work/timew"
export TIMEWARRIORDB="$work/timew"
timew stop :quiet >/dev/null 2>&1 || true

# The bus and the window.
dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:dir=$work/bus" > "$work/bus.txt"
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p "$work/bus.txt")"
bus="$(sed -n 2p "$work/bus.txt")"
(cd "$work/ten" && QT_QPA_PLATFORM=offscreen exec "$build/vellmora-window") > "$work/window.log" 2>&1 &
window=$!
dest=(--dest=org.vellmora.Vellmora /org/vellmora/Vellmora)
for _ in $(seq 100); do
  dbus-send --session --print-reply "${dest[@]}" org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.1
done
ids="$(dbus-send --session --print-reply "${dest[@]}" org.vellmora.Vellmora1.Status |
       awk '/uint32/ {print $2}' | head -10 | paste -sd, -)"
# Before each run: everything stopped, then the ten started again, both through the window.
cat > "$work/restart.sh" <<SH
#!/bin/sh
dbus-send --session --print-reply ${dest[*]} org.vellmora.Vellmora1.StopAll int64:0 >/dev/null
exec dbus-send --session --print-reply ${dest[*]} org.vellmora.Vellmora1.Start array:uint32:$ids int64:0 >/dev/null
SH
chmod +x "$work/restart.sh"
restart="$work/restart.sh"
# timewarrior: an interval opened two seconds back (it refuses one that ends
# in the second it began), cutting the run before it where they would overlap.
cat > "$work/timew-start.sh" <<'SH'
#!/bin/sh
exec timew start "$(date -u -d '-2 sec' +%Y-%m-%dT%H:%M:%S)" bench :adjust :quiet
SH
chmod +x "$work/timew-start.sh"
cd "$work/ten"
runs="${RUNS:-200}"
hyperfine -N --warmup 10 --runs "$runs" \
  --prepare "$restart" \
  --prepare "$restart" \
  --prepare "$work/timew-start.sh" \
  --export-json "$work/result.json" --export-markdown "$work/result.md" \
  -n "dbus-send Ping" "dbus-send --session --print-reply ${dest[*]} org.freedesktop.DBus.Peer.Ping" \
  -n "vellmora stop --all" "$build/vellmora stop --all" \
  -n "timew stop" "timew stop :quiet"
cat "$work/result.md"
python3 - "$work/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
for what in ("mean", "median"):
    r = {x["command"]: x[what] for x in results}
    print("%-6s vellmora stop --all / dbus-send Ping: %.2f (goal <= 1.5)" % (what, r["vellmora stop --all"] / r["dbus-send Ping"]))
    print("%-6s timew stop / vellmora stop --all:     %.2f (goal >= 3)" % (what, r["timew stop"] / r["vellmora stop --all"]))
PY
