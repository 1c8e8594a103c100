#!/usr/bin/env bash
# epm.exe on a 1 MB report-shaped file (on a tmpfs), offscreen, whole process
# in one hyperfine run: start to the first page painted (the figure that
# counts), start to the whole file in the editor, and an empty file as the
# floor of starting Qt at all. Pass a size in bytes as $1 for other sizes.
#   [BUILD_DIR=build] bench/epm/run.sh [BYTES]   (after scripts/build)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine"; exit 2; }
data="/dev/shm/vellmora-epm-bench-$$"
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT
"$build/bench_make_epm_report" "$data/PRINTFL.DAT" "${1:-1048576}"
: > "$data/EMPTY.DAT"
ls -l "$data/PRINTFL.DAT"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
cd "$data"
hyperfine -N --warmup 5 --runs 50 --export-markdown "$data/result.md" \
  -n "empty file, first page" "$build/epm.exe --quit-after-first-paint EMPTY.DAT" \
  -n "1 MB report, first page" "$build/epm.exe --quit-after-first-paint PRINTFL.DAT" \
  -n "1 MB report, whole file loaded" "$build/epm.exe --quit-after-load PRINTFL.DAT"
cat "$data/result.md"
