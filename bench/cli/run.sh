#!/usr/bin/env bash
# vellmora's speed and memory, by hand (never from CTest), under
# TZ=Europe/Berlin and with the data on a tmpfs:
#  1. report --format csv beside the floor program, on ten years (about 30,000
#     intervals over 40 projects) and on the 100 MB load log;
#  2. report --format csv beside `timew summary :all` and `timew export` on the
#     same ten years in one hyperfine run (a timewarrior database loaded with
#     one `timew track` per interval, kept in ~/.cache/vellmora-bench between
#     runs; TIMEW_LIMIT=n loads only the first n intervals);
#  3. status beside a C program that returns at once; check beside `cat`;
#  4. peak memory (/usr/bin/time) of report in each format and of check, on
#     logs of LOG_MB / 2 and LOG_MB megabytes.
# Built statically these figures hold for the Release build; see the README.
# ONLY=check runs check alone (no timewarrior needed), beside cat and, with
# BEFORE=FILE, beside another build of vellmora, to show what a change costs.
#   [BUILD_DIR=build] [LOG_MB=100] [TIMEW_LIMIT=n] [ONLY=check [BEFORE=FILE]] bench/cli/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
only="${ONLY:-}"
for tool in hyperfine timew /usr/bin/time; do
  [ "$only" = check ] && [ "$tool" = timew ] && continue
  command -v "$tool" >/dev/null || { echo "$tool is needed (hyperfine, timewarrior, time)"; exit 2; }
done
export TZ=Europe/Berlin
mb="${LOG_MB:-100}"
work="/dev/shm/vellmora-cli-bench-$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ten" "$work/load" "$work/half"
"$build/bench_make_ten_years" "$work/ten"
"$build/bench_make_load_fixture" "$work/load" 100000 "$mb"
"$build/bench_make_load_fixture" "$work/half" 100000 $((mb / 2))
ls -l "$work"/*/client.prd
v="$build/vellmora"

if [ "$only" = check ]; then
  echo "== check beside cat${BEFORE:+ and beside $BEFORE}"
  for d in half load; do
    # check ends with 1 here: the load fixture gives 100,000 records 32,768 ids.
    hyperfine -N -i --warmup 3 --runs 30 \
      -n "cat, $d" "cat $work/$d/client.pro $work/$d/client.prd" \
      -n "vellmora check, $d" "$v check --dir $work/$d" \
      ${BEFORE:+-n "before: vellmora check, $d" "$BEFORE check --dir $work/$d"}
  done
  exit 0
fi

cache="${XDG_CACHE_HOME:-$HOME/.cache}/vellmora-bench"
db="$cache/timew-$(md5sum "$work/ten/timew.txt" | cut -c1-12)${TIMEW_LIMIT:+-first-$TIMEW_LIMIT}"
if [ ! -d "$db" ]; then
  mkdir -p "$cache"
  rm -rf "$db.part"
  LIMIT="${TIMEW_LIMIT:-}" "$root/bench/cli/load_timew.sh" "$work/ten/timew.txt" "$db.part"
  mv "$db.part" "$db"
fi
export TIMEWARRIORDB="$db"
echo "timewarrior database $db: $(cat "$db"/data/*.data | grep -c '^inc') intervals"

echo "== 1. report --format csv beside the floor"
# --to 2038-01-18: the load log's times run past now, and the floor prints every interval.
for d in ten load; do
  hyperfine -N --warmup 3 --runs "$([ $d = ten ] && echo 50 || echo 5)" \
    -n "floor, $d" "$build/bench_cli_floor $work/$d" \
    -n "vellmora report --format csv, $d" "$v report --dir $work/$d --format csv --to 2038-01-18"
done

echo "== 2. beside timewarrior, ten years"
hyperfine --warmup 1 --runs 5 \
  -n "vellmora report --format csv" "$v report --dir $work/ten --format csv" \
  -n "timew summary :all" "timew summary :all" \
  -n "timew export" "timew export"

echo "== 3. status beside a program that returns at once; check beside cat"
hyperfine -N --warmup 20 --runs 300 \
  -n "C program that returns at once" "$build/bench_noop" \
  -n "vellmora status, ten years" "$v status --dir $work/ten"
for d in half load; do
  # check ends with 1 here: the load fixture gives 100,000 records 32,768 ids.
  hyperfine -N -i --warmup 2 --runs 10 \
    -n "cat, $d" "cat $work/$d/client.pro $work/$d/client.prd" \
    -n "vellmora check, $d" "$v check --dir $work/$d"
done

echo "== 4. peak memory (kB)"
printf '%-40s %12s %12s\n' "" "$((mb / 2)) MB log" "$mb MB log"
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1 || true; }
for args in "report --format csv" "report --format json" "report --format text" check "status"; do
  printf '%-40s %12s %12s\n' "vellmora $args" "$(peak $v $args --dir $work/half)" "$(peak $v $args --dir $work/load)"
done
printf '%-40s %12s %12s\n' "cat" "$(peak cat $work/half/client.pro $work/half/client.prd)" \
  "$(peak cat $work/load/client.pro $work/load/client.prd)"
printf '%-40s %12s\n' "vellmora report --format csv, ten years" "$(peak $v report --format csv --dir $work/ten)"
