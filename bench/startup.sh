#!/usr/bin/env bash
# Start-up time of the widget against a bare Qt Widgets program, in the same run: each
# start runs offscreen until the first window is painted, then ends. The widget starts
# with a private data file of 0, 1,000 and 100,000 entries; all programs take turns and
# the medians are reported, with the ratios to the bare window and to 1,000 entries.
# The figure is the time from the start of the process (the shell's clock just before
# it) to the first picture (the wall clock the program prints at its first paint); the
# whole run, to the end of the process, is shown beside it.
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

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
# One start: "time to the first paint, time to the end", in microseconds. The program is
# started by exec from a subshell, the same way for both, so neither pays for an extra
# program such as env.
measure() { # measure OUT_FILE PROGRAM [SETTINGS]
  local out=$1 program=$2 settings=${3:-} t0 t1 painted
  t0=$(now_us)
  (
    [ -n "$settings" ] && export DATORKA_USER_SETTINGS=$settings DATORKA_EXIT_AFTER_FIRST_PAINT=1
    exec "$program" > "$work/printed" 2>/dev/null
  ) || true
  t1=$(now_us)
  painted=$(sed -n 2p "$work/printed")
  [ -n "$painted" ] || { echo "$program printed no first paint" >&2; exit 1; }
  echo "$((painted - t0)) $((t1 - t0))" >> "$out"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
column() { cut -d' ' -f"$1" "$2" | median; }

: > "$work/b"
for n in "${sizes[@]}"; do : > "$work/k$n"; done
for _ in 1 2; do # warm the file cache
  for n in "${sizes[@]}"; do measure "$work/warm" "$kalendo" "$work/user-$n.json"; done
  measure "$work/warm" "$bare"
done
for ((i = 0; i < runs; i++)); do
  for n in "${sizes[@]}"; do measure "$work/k$n" "$kalendo" "$work/user-$n.json"; done
  measure "$work/b" "$bare"
done
b=$(column 1 "$work/b")
bend=$(column 2 "$work/b")
k1000=$(column 1 "$work/k1000")
ms() { echo "$1 / 1000" | bc -l; }
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'bare Qt Widgets window: to first paint median %.1f ms, to its end %.1f ms (%d runs)\n' \
  "$(ms "$b")" "$(ms "$bend")" "$runs"
for n in "${sizes[@]}"; do
  k=$(column 1 "$work/k$n")
  kend=$(column 2 "$work/k$n")
  printf 'Kalendo, %6d entries, to first paint: median %6.1f ms  vs bare %.2f (goal <= 1.3)  vs 1,000 entries %.2f (goal <= 1.5)  to its end %.1f ms (bare %.2f)\n' \
    "$n" "$(ms "$k")" "$(echo "$k / $b" | bc -l)" "$(echo "$k / $k1000" | bc -l)" "$(ms "$kend")" "$(echo "$kend / $bend" | bc -l)"
done
