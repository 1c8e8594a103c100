#!/usr/bin/env bash
# vellmora import's speed and memory, by hand (never from CTest), under
# TZ=Europe/Berlin with the files on a tmpfs: the ten-year fixture's 30,056
# intervals as `timew export` JSON (timew.json of bench_make_ten_years)
# imported into empty files, beside `vellmora report --format json` of the
# same intervals, in one hyperfine run; the syncs of one import (strace,
# when installed: one fdatasync per file); its peak memory (/usr/bin/time)
# beside the input's size. Targets: at most 2 x the report, at most 3 x the
# input's size.
#   [BUILD_DIR=build] bench/import/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (hyperfine, time)"; exit 2; }
done
export TZ=Europe/Berlin
work="/dev/shm/vellmora-import-bench-$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ten" "$work/empty"
"$build/bench_make_ten_years" "$work/ten"
v="$build/vellmora"
empty() { : > "$work/empty/client.pro"; : > "$work/empty/client.prd"; }
empty

echo "== import of timew export JSON into empty files beside report --format json"
hyperfine -N --warmup 3 --runs 30 --prepare "truncate -s 0 $work/empty/client.pro $work/empty/client.prd" \
  -n "vellmora import timew.json" "$v import --dir $work/empty $work/ten/timew.json" \
  -n "vellmora report --format json" "$v report --dir $work/ten --format json"

echo "== the import's result: the same intervals as the fixture's log"
empty
"$v" import --dir "$work/empty" "$work/ten/timew.json" | tail -n 3
echo "intervals in the fixture: $("$v" report --dir "$work/ten" --format csv | tail -n +2 | grep -vc ',,,')," \
  "after the import: $("$v" report --dir "$work/empty" --format csv | tail -n +2 | grep -vc ',,,')"

if command -v strace >/dev/null; then
  echo "== syncs of one import"
  empty
  strace -f -e trace=fsync,fdatasync,sync_file_range -o "$work/syncs" "$v" import --dir "$work/empty" \
    "$work/ten/timew.json" >/dev/null
  grep -Ec 'f(data)?sync' "$work/syncs" | sed 's/^/syncs: /'
fi

echo "== peak memory (kB)"
empty
input_kb=$(( $(stat -c %s "$work/ten/timew.json") / 1024 ))
peak=$(/usr/bin/time -f %M "$v" import --dir "$work/empty" "$work/ten/timew.json" 2>&1 >/dev/null | tail -1)
noop=$(/usr/bin/time -f %M "$v" status --dir "$work/empty" 2>&1 >/dev/null | tail -1)
echo "input ${input_kb} kB; import peak ${peak} kB ($(awk "BEGIN{printf \"%.2f\", $peak/$input_kb}") x the input);" \
  "vellmora status on the same files ${noop} kB"
