#!/usr/bin/env bash
# Runs every benchmark program of a build tree and prints its results.
#   bash bench/run.sh <builddir>
set -u
dir=${1:?usage: bash bench/run.sh <builddir>}
shopt -s nullglob
status=0
found=0
for prog in "$dir"/bench/bench_*; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  found=1
  echo "== $(basename "$prog")"
  "$prog" || status=1
  echo
done
if [ "$found" = 0 ]; then
  echo "no bench_* programs in $dir/bench" >&2
  exit 1
fi
exit "$status"
