#!/usr/bin/env bash
# Start-up time of the widget against a bare Qt Widgets program, in the same run:
# each start runs offscreen until the first window is painted, then ends. The two
# programs take turns; the medians of the wall-clock times are reported.
#   bench/startup.sh [runs, default 21]      (after: cmake --build --preset default)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
kalendo=build/Kalendo
bare=build/bench/bench_startup_bare
[ -x "$kalendo" ] && [ -x "$bare" ] || { echo "build first: cmake --build --preset default" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
# A user past the first start with settled locations: nothing is asked.
export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
cat > "$DATORKA_USER_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""}}}}
JSON
cat > "$DATORKA_MACHINE_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}
JSON

time_ms() { # wall time of one start, in microseconds
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: > "$work/k"; : > "$work/b"
for _ in 1 2; do # warm the file cache
  DATORKA_EXIT_AFTER_FIRST_PAINT=1 "$kalendo" >/dev/null 2>&1; "$bare" >/dev/null 2>&1
done
for ((i = 0; i < runs; i++)); do
  time_ms env DATORKA_EXIT_AFTER_FIRST_PAINT=1 "$kalendo" >> "$work/k"
  time_ms "$bare" >> "$work/b"
done
k=$(median < "$work/k"); b=$(median < "$work/b")
printf 'Kalendo to first paint: median %.1f ms (%d runs)\n' "$(echo "$k / 1000" | bc -l)" "$runs"
printf 'bare Qt Widgets window: median %.1f ms\n' "$(echo "$b / 1000" | bc -l)"
printf 'ratio: %.2f (goal <= 2)\n' "$(echo "$k / $b" | bc -l)"
