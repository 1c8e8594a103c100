#!/usr/bin/env bash
# The window program's start to its frame mapped, on the ten-year fixture, by
# hand (never from CTest): a private Xvfb display, a private session bus and
# an XEmbed tray host (trayer, when installed), so that the tray icon and the
# bus are part of what is measured. Each LABEL=PROGRAM_DIR is one build's
# folder (client.exe, vellmora-window, client.hlp); with none, this tree's
# build. Compare two builds side by side in one run, e.g. a copy of main's:
#   [BUILD_DIR=build] bench/window_start/run.sh [before=/tmp/main-build after=build]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
for tool in Xvfb dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (xvfb, dbus-daemon)"; exit 2; }
done
[ $# -gt 0 ] || set -- "this=$build"
export TZ=Europe/Berlin
work="/dev/shm/vellmora-window-bench-$$"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/data" "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
"$build/bench_make_ten_years" "$work/data" >/dev/null
ls -l "$work/data/client.pro" "$work/data/client.prd"

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.err" &
pids+=("$!")
for _ in $(seq 300); do grep -q . "$work/display" 2>/dev/null && break; sleep 0.1; done
grep -q . "$work/display" || { cat "$work/xvfb.err"; exit 2; }
export DISPLAY=":$(head -n1 "$work/display")"
bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')"
export DBUS_SESSION_BUS_ADDRESS="${bus%% *}"
pids+=("$(echo "$bus" | awk '{print $2}')")
if command -v trayer >/dev/null; then
  trayer --edge bottom --widthtype pixel --width 200 >/dev/null 2>&1 &
  pids+=("$!")
  sleep 1
else
  echo "trayer is not installed: measured without a tray host"
fi
unset QT_QPA_PLATFORM
"$build/bench_window_start" "$work/data" "$@" --benchmark_enable_random_interleaving=true
