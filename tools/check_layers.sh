#!/usr/bin/env bash
# Holds every quoted #include under src/ to the house's arrows (src/CMakeLists.txt):
# a folder may include only itself and the layers below it, and nothing under
# sys, core or notes may include a curses header.
set -u
src="${1:-$(dirname "$0")/..}/src"
declare -A allowed=(
  [sys]="sys"
  [term]="term sys"
  [ui]="ui term sys"
  [core]="core sys"
  [notes]="notes core sys"
  [forms]="forms ui term sys"
  [program]="program forms notes core ui term sys"
  [app]="app cli sync month year notepad files help program forms notes core ui term sys"
)
screens="month year notepad files help"
for s in $screens; do allowed[$s]="$screens program forms notes core ui term sys"; done
# Command-line subcommands use the notes and the calendar core, never the screens.
allowed[cli]="cli notes core sys"
allowed[sync]="sync cli notes core sys"

status=0
for dir in "$src"/*/; do
  layer=$(basename "$dir")
  if [[ -z "${allowed[$layer]+x}" ]]; then
    echo "src/$layer: a folder the house does not know; add it to tools/check_layers.sh"
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    [[ "$target" == "$text" ]] && continue  # an include without a folder: the file's own neighbour
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#"$src"/}:$line: $layer must not include $target/ ($text)"
      status=1
    fi
  done < <(grep -rn '^[[:space:]]*#[[:space:]]*include "' "$dir")
  case $layer in
    sys|core|notes)
      if grep -rnE '#[[:space:]]*include <(ncursesw?/)?(n?curses|term|terminfo)\.h>' "$dir"; then
        echo "src/$layer must not use curses"
        status=1
      fi ;;
  esac
done
[[ $status == 0 ]] && echo "every include keeps to the layers"
exit $status
