#!/usr/bin/env bash
# Loads timew.txt (one "START - STOP TAG" a line) into a new timewarrior
# database DB with one `timew track` per interval: timewarrior 1.4.3 has no
# import. Only the first LIMIT lines when LIMIT is set. Slow (a process per
# interval), so run.sh keeps the result between runs.
#   [LIMIT=n] bench/cli/load_timew.sh TIMEW_TXT DB
set -euo pipefail
txt="$1"
db="$2"
mkdir -p "$db/data"
: > "$db/timewarrior.cfg"
export TIMEWARRIORDB="$db"
n=0
while read -r start dash stop tag; do
  timew track "$start" - "$stop" "$tag" :quiet >/dev/null
  n=$((n + 1))
  if [ -n "${LIMIT:-}" ] && [ "$n" -ge "$LIMIT" ]; then break; fi
done < "$txt"
echo "$n intervals loaded into $db"
