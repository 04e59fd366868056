#!/usr/bin/env bash
# Start-up time of the widget against a bare Qt Widgets program, in the same run: each
# start runs offscreen until the first window is painted, then ends. The widget starts
# with a private data file of 0, 1,000 and 100,000 entries; all programs take turns and
# the medians of the wall-clock times are reported, with the ratios to the bare window
# and to 1,000 entries.
#   bench/startup.sh [runs, default 21] [build folder, default build]
#   (after: cmake --build --preset default)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
build=${2:-build}
kalendo=$build/Kalendo
bare=$build/bench/bench_startup_bare
cli=$build/datorka-cli
[ -x "$kalendo" ] && [ -x "$bare" ] && [ -x "$cli" ] || { echo "build first: cmake --build --preset default" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
cat > "$work/machine.json" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}
JSON
export DATORKA_MACHINE_SETTINGS=$work/machine.json

sizes=(0 1000 100000)
# A user past the first start with settled locations: nothing is asked. The entries:
# every kind, dates over a century, the same in every run.
for n in "${sizes[@]}"; do
  file=""
  if [ "$n" -gt 0 ]; then
    file=$work/entries-$n.dtx
    awk -v n="$n" 'BEGIN { srand(1986); split("N V U P", k, " ");
      for (i = 0; i < n; i++) printf "%s;Jméno Příjmení %d;%d.%d.%d\n", k[1 + int(rand() * 4)], i,
        1 + int(rand() * 28), 1 + int(rand() * 12), 1930 + int(rand() * 100) }' > "$work/entries-$n.txt"
    "$cli" convert "$work/entries-$n.txt" "$file" >/dev/null
  fi
  cat > "$work/user-$n.json" <<JSON
{"Datorka settings": 1, "keys": {"SOFTWARE\\\\Velmora\\\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": "$file"}}}}
JSON
done

time_us() { # wall time of one start, in microseconds
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
start() { DATORKA_USER_SETTINGS=$work/user-$1.json DATORKA_EXIT_AFTER_FIRST_PAINT=1 "$kalendo"; }

: > "$work/b"
for n in "${sizes[@]}"; do : > "$work/k$n"; done
for _ in 1 2; do # warm the file cache
  for n in "${sizes[@]}"; do start "$n" >/dev/null 2>&1; done
  "$bare" >/dev/null 2>&1
done
for ((i = 0; i < runs; i++)); do
  for n in "${sizes[@]}"; do
    time_us env DATORKA_USER_SETTINGS="$work/user-$n.json" DATORKA_EXIT_AFTER_FIRST_PAINT=1 "$kalendo" >> "$work/k$n"
  done
  time_us "$bare" >> "$work/b"
done
b=$(median < "$work/b")
k1000=$(median < "$work/k1000")
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'bare Qt Widgets window: median %.1f ms (%d runs)\n' "$(echo "$b / 1000" | bc -l)" "$runs"
for n in "${sizes[@]}"; do
  k=$(median < "$work/k$n")
  printf 'Kalendo, %6d entries, to first paint: median %6.1f ms  vs bare %.2f (goal <= 1.3)  vs 1,000 entries %.2f (goal <= 1.5)\n' \
    "$n" "$(echo "$k / 1000" | bc -l)" "$(echo "$k / $b" | bc -l)" "$(echo "$k / $k1000" | bc -l)"
done
