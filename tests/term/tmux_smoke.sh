#!/bin/sh
# Runs the demo program in a detached 80 x 25 tmux session on a private
# server, reads the screen, types keys, resizes, and ends it twice: once with
# its Quit button, once with SIGTERM. Usage: tmux_smoke.sh <demo program>
set -u
demo=$1
work=$(mktemp -d /tmp/vesta-tmux-XXXXXX)
export TMUX_TMPDIR="$work"
unset TMUX
sock="vesta-smoke-$$"
t() { tmux -L "$sock" -f "$work/tmux.conf" "$@"; }
cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT
failures=0
fail() { echo "FAIL [$term]: $*"; failures=$((failures + 1)); }

# Waits up to 5 s until the screen has a line equal to $1 (row $2, 0-based).
expect_row() {
  i=0
  while [ $i -lt 50 ]; do
    got=$(t capture-pane -p -t smoke | sed -n "$(($2 + 1))p")
    [ "$got" = "$1" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "row $2 is '$got', expected '$1'"
  t capture-pane -p -t smoke
  return 1
}

# Waits until the program has ended; its exit status in $status.
wait_dead() {
  i=0
  while [ $i -lt 50 ]; do
    if [ -s "$work/status" ]; then
      status=$(cat "$work/status")
      return 0
    fi
    sleep 0.1
    i=$((i + 1))
  done
  fail "the program did not end"
  return 1
}

start() {
  t kill-session -t smoke >/dev/null 2>&1
  rm -f "$work/status"
  t new-session -d -s smoke -x 80 -y 25 "$demo $work/ended; echo \$? >$work/status" ||
    { fail "no tmux session"; return 1; }
}

title='     ╔══════════════════════════ Demo ══════════════════════════╗'
ready='     ║  │Ready. ► ╔═╗ ☺                        │   ║  Hello   ║ ║'
hello_focused='     ║  │Hello from the run time               │   ╚══════════╝ ║'
hello='     ║  │Hello from the run time               │   └──────────┘ ║'
green='     ║  │Green chosen                          │                ║'
option='     ║  │ ( ) Red          │                                    ║'
chosen='     ║  │ (•) Green        │                                    ║'
notice='VESTA needs a terminal of at least 80 x 25; this one is 70 x 20.'

# 256 colours, and the 8 of the plain screen description.
for term in tmux-256color screen; do
  printf 'set -g default-terminal "%s"\nset -g remain-on-exit on\n' "$term" >"$work/tmux.conf"
  start || continue
  expect_row "$title" 2
  expect_row "$ready" 5
  [ "$(t show-options -gv default-terminal)" = "$term" ] || fail "tmux runs with another terminal type"
  expect_row "$option" 12
  # The picture box: yellow on blue (bright yellow by bold with 8 colours).
  colours=$(t capture-pane -p -e -t smoke | sed -n 6p)
  case $term in
    tmux-256color) want='[93m[44m' ;;
    screen) want='[1m' ;;
  esac
  printf '%s' "$colours" | grep -q "$(printf '%s' "$want" | sed 's/\[/\\[/g')Ready" ||
    printf '%s' "$colours" | grep -q "$(printf '\033')\\[44m" || fail "no blue picture box: $colours"

  t send-keys -t smoke M-h          # Alt+H: the Hello button, which takes the focus
  expect_row "$hello_focused" 6
  t send-keys -t smoke M-g          # Alt+G: the Green option
  expect_row "$green" 7
  expect_row "$chosen" 13

  t resize-window -t smoke -x 70 -y 20
  expect_row "$notice" 0
  t resize-window -t smoke -x 80 -y 25
  expect_row "$title" 2
  expect_row "$hello" 6

  t send-keys -t smoke M-q          # Alt+Q: the Quit button
  if wait_dead; then
    [ "$status" = 0 ] || fail "exit status $status after Quit"
    # The main screen is back: the alternate screen with the form is gone.
    t capture-pane -p -t smoke | grep -q "Demo" && fail "the form is still on the screen after the end"
  fi
  [ -e "$work/ended" ] && fail "the end hook ran after Quit"

  # SIGTERM ends it through the end hook, in the loop.
  start || continue
  expect_row "$title" 2
  # The pane's shell runs the demo as its child.
  pid=$(pgrep -P "$(t display -p -t smoke '#{pane_pid}')")
  if [ -n "$pid" ]; then kill -TERM "$pid"; else fail "no demo process"; fi
  if wait_dead; then
    [ "$status" = 0 ] || fail "exit status $status after SIGTERM"
  fi
  [ "$(cat "$work/ended" 2>/dev/null)" = "end hook ran" ] || fail "the end hook did not run on SIGTERM"
  rm -f "$work/ended"
  t kill-server >/dev/null 2>&1
done

[ $failures -eq 0 ] && echo "tmux smoke test passed"
exit $failures
