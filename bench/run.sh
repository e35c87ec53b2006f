#!/usr/bin/env bash
# Runs every benchmark program of a build tree, each figure the median of
# several runs, and prints one table of the figures at the end.
#   bash bench/run.sh <builddir>
set -u
dir=${1:?usage: bash bench/run.sh <builddir>}
reps=${VESTA_BENCH_REPS:-5}
shopt -s nullglob
out=$(mktemp -d "${TMPDIR:-/tmp}/vesta-bench-XXXXXX")
trap 'rm -rf "$out"' EXIT
status=0
found=0
for prog in "$dir"/bench/bench_*; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  [ "$(basename "$prog")" = bench_floor ] && continue  # run by bench_terminal
  found=1
  name=$(basename "$prog")
  echo "== $name"
  if [ "$name" = bench_terminal ]; then
    "$prog" "${VESTA_BENCH_RUNS:-11}" "$out/terminal.txt" || status=1
  elif [ "$name" = bench_paste ]; then
    "$prog" "$reps" "$out/paste.txt" || status=1
  else
    "$prog" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
            --benchmark_out="$out/$name.csv" --benchmark_out_format=csv || status=1
  fi
  echo
done
if [ "$found" = 0 ]; then
  echo "no bench_* programs in $dir/bench" >&2
  exit 1
fi

# "name value" lines: the terminal figures, then each benchmark's median CPU
# and real time in microseconds.
{
  [ -f "$out/terminal.txt" ] && cat "$out/terminal.txt"
  [ -f "$out/paste.txt" ] && cat "$out/paste.txt"
  for csv in "$out"/*.csv; do
    awk -F, '
      /^"?name/ { header = 1; next }
      header {
        name = $1; gsub(/"/, "", name)
        if (name !~ /_median$/) next
        sub(/_median$/, "", name)
        f = ($5 == "ns") ? 0.001 : ($5 == "ms") ? 1000 : ($5 == "s") ? 1000000 : 1
        printf "%s.cpu_us %.3f\n%s.real_us %.3f\n", name, $4 * f, name, $3 * f
      }' "$csv"
  done
} > "$out/figures.txt"

awk -v reps="$reps" '
  { v[$1] = $2 }
  function has(k) { return (k in v) }
  function row(what, value, goal, met) {
    printf "  %-44s %-22s %s\n", what, value, goal == "" ? "" : goal (met == "" ? "" : (met ? "  met" : "  MISSED"))
  }
  END {
    print ""
    print "VESTA performance figures (medians; terminal runs: " (has("runs") ? v["runs"] : "?") ", benchmark repetitions: " reps ")"
    printf "  %-44s %-22s %s\n", "figure", "value", "goal"
    if (has("first_frame_ms")) {
      row("first complete frame (xterm-256color)", sprintf("%.2f ms", v["first_frame_ms"]), "")
      row("  the floor program", sprintf("%.2f ms", v["floor_ms"]), "")
      row("  VESTA / floor", sprintf("%.2f", v["frame_ratio"]), "<= 1.15", v["frame_ratio"] <= 1.15)
      row("own CPU from start to quit", sprintf("%.2f ms", v["cpu_ms"]), "<= 1 ms", v["cpu_ms"] <= 1)
      if (has("floor_cpu_ms")) row("  the floor program, its CPU", sprintf("%.2f ms", v["floor_cpu_ms"]), "")
      row("idle CPU / wake-ups in 1 s", sprintf("%.1f us / %d", v["idle_cpu_us"], v["idle_wakeups"]), "0", v["idle_cpu_us"] == 0 && v["idle_wakeups"] == 0)
      row("first-frame bytes, empty, fixed date", v["first_frame_bytes"] " B", "<= 950", v["first_frame_bytes"] <= 950)
      row("  on the day it runs", v["first_frame_bytes_today"] " B", "")
      pc = v["pgdn_cells"] ? v["pgdn_bytes"] / v["pgdn_cells"] : 0
      row("month step bytes / cells changed", v["pgdn_bytes"] " B / " v["pgdn_cells"], "")
      row("  bytes per changed cell", sprintf("%.2f", pc), "<= 1.4", pc <= 1.4)
      nc = v["nomouse_pgdn_cells"] ? v["nomouse_pgdn_bytes"] / v["nomouse_pgdn_cells"] : 0
      row("  the same without a mouse (tmux)", sprintf("%.2f (%d B / %d)", nc, v["nomouse_pgdn_bytes"], v["nomouse_pgdn_cells"]), "<= 1.4", nc <= 1.4)
      mc = v["move_cells"] ? v["move_bytes"] / v["move_cells"] : 0
      row("highlight move bytes per changed cell", sprintf("%.2f (%d B / %d)", mc, v["move_bytes"], v["move_cells"]), "")
      n = split("0 1000 10000 100000 1000000", sizes, " ")
      for (i = 1; i <= n; i++) {
        k = sizes[i]
        if (!has("start_ms_" k)) continue
        goal = ""; met = ""
        if (k == 100000) { goal = "<= 8 ms"; met = v["start_ms_" k] <= 8 }
        if (k == 1000000) { goal = "<= 50 ms"; met = v["start_ms_" k] <= 50 }
        row(sprintf("start-up to first frame, %d records", k), sprintf("%.2f ms", v["start_ms_" k]), goal, met)
      }
      for (i = 1; i <= n; i++) {
        k = sizes[i]
        if (!has("rss_kb_" k)) continue
        ratio = v["file_bytes_" k] ? v["rss_kb_" k] * 1024 / v["file_bytes_" k] : 0
        goal = ""; met = ""
        if (k == 1000000) { goal = "<= 2"; met = ratio <= 2 }
        row(sprintf("peak memory, %d records", k), sprintf("%d kB (%.2f x %d B)", v["rss_kb_" k], ratio, v["file_bytes_" k]), goal, met)
      }
      for (i = 1; i <= n; i++) {
        k = sizes[i]
        if (!has("quit_ms_" k)) continue
        q = v["sync_ms_" k] > 0 ? v["quit_ms_" k] / v["sync_ms_" k] : 0
        goal = ""; met = ""
        if (k == 1000000) { goal = "<= 1.5 x"; met = q <= 1.5 }
        row(sprintf("quit (save, fsync), %d records", k), sprintf("%.2f ms / %.2f (%.2f x)", v["quit_ms_" k], v["sync_ms_" k], q), goal, met)
      }
      row("  (against the same bytes written with fsync in the same run)", "", "")
      if (has("quit_ms_1000000") && v["sync_ms_1000000"] > 0) {
        # A lone Esc waits out the escape-sequence time before it is a key:
        # the quit of an empty calendar is that wait.
        q = (v["quit_ms_1000000"] - v["quit_ms_0"]) / v["sync_ms_1000000"]
        row("  1,000,000 records less the empty quit", sprintf("%.2f x", q), "<= 1.5 x", q <= 1.5)
      }
    }
    if (has("BM_PgDn/0.cpu_us")) row("CPU per PgDn, no notes", sprintf("%.1f us", v["BM_PgDn/0.cpu_us"]), "")
    if (has("BM_PgDn/1000000.cpu_us"))
      row("CPU per PgDn, 1,000,000 notes", sprintf("%.1f us", v["BM_PgDn/1000000.cpu_us"]), "<= 1000 us", v["BM_PgDn/1000000.cpu_us"] <= 1000)
    if (has("BM_PgDn/10000.cpu_us"))
      row("CPU per PgDn, 10,000 notes", sprintf("%.1f us", v["BM_PgDn/10000.cpu_us"]), "< 1000 us", v["BM_PgDn/10000.cpu_us"] < 1000)
    if (has("BM_DrawMonth.cpu_us")) row("  of which DrawMonth, 10,000 notes", sprintf("%.1f us", v["BM_DrawMonth.cpu_us"]), "")
    if (has("BM_Compose.cpu_us")) row("  composing one frame", sprintf("%.1f us", v["BM_Compose.cpu_us"]), "")
    if (has("BM_Load.cpu_us")) row("Load of a 10,000-record CAL.DAT", sprintf("%.1f us", v["BM_Load.cpu_us"]), "")
    if (has("BM_Save.real_us"))
      row("Save of a 10,000-record CAL.DAT (with fsync)", sprintf("%.1f us (CPU %.1f)", v["BM_Save.real_us"], v["BM_Save.cpu_us"]), "")
    if (has("BM_Agenda/real_time.real_us")) {
      row("agenda, 1,000,000 notes", sprintf("%.0f ms", v["BM_Agenda/real_time.real_us"] / 1000), "< 500 ms", v["BM_Agenda/real_time.real_us"] < 500000)
      row("search, 1,000,000 notes", sprintf("%.0f ms", v["BM_Search/real_time.real_us"] / 1000), "< 500 ms", v["BM_Search/real_time.real_us"] < 500000)
      row("export, 1,000,000 notes", sprintf("%.0f ms", v["BM_Export/real_time.real_us"] / 1000), "< 5000 ms", v["BM_Export/real_time.real_us"] < 5000000)
      row("import, 1,000,000 notes", sprintf("%.0f ms", v["BM_Import/real_time.real_us"] / 1000), "< 5000 ms", v["BM_Import/real_time.real_us"] < 5000000)
    }
    if (has("BM_TypeInMiddle/1.cpu_us")) {
      row("typing one key into a 300 kB note (lines)", sprintf("%.1f us", v["BM_TypeInMiddle/1.cpu_us"]), "< 1000 us", v["BM_TypeInMiddle/1.cpu_us"] < 1000)
      row("typing one key into a 300 kB note (one line)", sprintf("%.1f us", v["BM_TypeInMiddle/0.cpu_us"]), "< 1000 us", v["BM_TypeInMiddle/0.cpu_us"] < 1000)
    }
    # The 30 MB note, next to what copying its bytes costs here.
    copy = has("BM_Copy30MB.cpu_us") ? v["BM_Copy30MB.cpu_us"] / 1000 : 0
    if (copy) row("copying 30 MB into new memory (the floor)", sprintf("%.1f ms", copy), "")
    if (has("BM_OpenNotepad30MB.cpu_us")) {
      o = v["BM_OpenNotepad30MB.cpu_us"] / 1000
      row("open the Notepad on a 30 MB note", sprintf("%.1f ms", o) (copy ? sprintf(" (%.1f x copy)", o / copy) : ""), "<= 15 ms", o <= 15)
    }
    if (has("BM_SetText30MB/at_end:0.cpu_us")) row("  of which laying out the rows shown", sprintf("%.1f ms", v["BM_SetText30MB/at_end:0.cpu_us"] / 1000), "")
    if (has("BM_SetText30MB/at_end:1.cpu_us")) row("  laying out every row (Ctrl+End)", sprintf("%.1f ms", v["BM_SetText30MB/at_end:1.cpu_us"] / 1000), "")
    for (k = 0; k <= 2; ++k) {
      key = "BM_KeyIn30MBNote/" k ".cpu_us"
      if (has(key)) row("a key " (k == 0 ? "at the start of" : k == 1 ? "in the middle of" : "at the end of") " a 30 MB note", sprintf("%.1f us", v[key]), "<= 500 us", v[key] <= 500)
    }
    for (k = 0; k <= 1; ++k) {
      key = "BM_Ok30MBNote/" k ".cpu_us"
      if (has(key)) {
        o = v[key] / 1000
        row("OK on a 30 MB note, " (k ? "after a key" : "unchanged"), sprintf("%.1f ms", o) (copy ? sprintf(" (%.1f x copy)", o / copy) : ""), "")
      }
    }
    if (has("paste_cpu_ms")) {
      row("paste 300 kB into the Notepad (pty), CPU", sprintf("%.1f ms", v["paste_cpu_ms"]), "<= 50 ms", v["paste_cpu_ms"] <= 50)
      row("  first byte to the last frame", sprintf("%.1f ms", v["paste_real_ms"]), "")
      row("  CAL.DAT holds the pasted text", v["paste_stored"] ? "yes" : "NO", "")
    }
    if (has("BM_Paste300k.cpu_us")) row("  the same paste on the headless screen", sprintf("%.1f ms", v["BM_Paste300k.cpu_us"] / 1000), "")
  }' "$out/figures.txt"
exit "$status"
