#!/usr/bin/env bash
# Every benchmark pair of the project in one run, one table of ratios: builds nothing
# (run `cmake --build --preset default` first). Ratios rather than times, since the
# absolute times of a shared machine move with its load, which is printed beside them.
#   bench/run.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for p in "$build/bench/bench_engine" "$build/bench/bench_panel" "$build/bench/bench_data_files" \
  "$build/bench/bench_startup_core" "$build/datorka-cli"; do
  [ -x "$p" ] || { echo "missing $p: build first (cmake --build --preset default)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at the start: $(load)"

"$build/bench/bench_engine" --benchmark_filter='BM_TenYearSearches|BM_SelectDayEntries|BM_SelectByFullScan' \
  --benchmark_format=json > "$work/engine.json" 2>/dev/null
"$build/bench/bench_panel" --benchmark_filter='BM_RenderDayPanelBusyDay|BM_RotateBlendVsQt' \
  --benchmark_format=json > "$work/panel.json" 2>/dev/null

# The command line: one day, a year of days in one run, and the start of the process
# alone, over a private data file of 1,000 entries.
export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
awk 'BEGIN { srand(1986); split("N V U P", k, " ");
  for (i = 0; i < 1000; i++) printf "%s;Jméno Příjmení %d;%d.%d.%d\n", k[1 + int(rand() * 4)], i,
    1 + int(rand() * 28), 1 + int(rand() * 12), 1930 + int(rand() * 100) }' > "$work/entries.txt"
"$build/datorka-cli" convert "$work/entries.txt" "$work/entries.dtx" >/dev/null
files=(--public "$work/entries.dtx" --private "" --packages "$work/none/")
cli_ms() { # median wall time of 21 runs, in milliseconds, by the shell's own clock
  local t0 t1
  for _ in $(seq 21); do
    t0=${EPOCHREALTIME/[.,]/}; "$@" >/dev/null 2>&1 || true; t1=${EPOCHREALTIME/[.,]/}
    echo $((t1 - t0))
  done | sort -n | awk '{a[NR]=$1} END {printf "%.2f\n", a[(NR+1)/2] / 1000}'
}
{
  # What starting any program costs on this machine, for scale.
  echo "true $(cli_ms /bin/true)"
  echo "core $(cli_ms "$build/bench/bench_startup_core")"
  echo "version $(cli_ms "$build/datorka-cli" --version)"
  echo "day $(cli_ms "$build/datorka-cli" day "${files[@]}" 2026-06-15)"
  echo "agenda $(cli_ms "$build/datorka-cli" agenda "${files[@]}" --from 2026-01-01 --days 365)"
  if command -v remind >/dev/null; then
    printf 'REM 15 Jun 2026 MSG x\n' > "$work/reminders"
    echo "remind $(cli_ms remind "$work/reminders" 2026-06-15)"
  fi
} > "$work/cli.txt"

bash bench/startup.sh 11 "$build" > "$work/startup.txt" 2>&1 || true

python3 - "$work" <<'PY'
import json, sys, re
work = sys.argv[1]
def bench(name):
    with open(f"{work}/{name}.json") as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}
e, p = bench("engine"), bench("panel")
def get(d, prefix, key):
    for n, b in d.items():
        if n.startswith(prefix) and (b.get("aggregate_name") in (None, "median")):
            return float(b.get(key, "nan"))
    return float("nan")
rows = []
s10 = get(e, "BM_TenYearSearches/10000/", "forward_cpu_ms")
s100 = get(e, "BM_TenYearSearches/100000/", "forward_cpu_ms")
b100 = get(e, "BM_TenYearSearches/100000/", "backward_cpu_ms")
rows.append(("ten-year search, 100,000 entries, forward (processor ms)", s100, "<= 100"))
rows.append(("  the same from 10,000 to 100,000 entries (x)", s100 / s10, "<= 10"))
rows.append(("  backward over forward, 100,000 entries", b100 / s100, "<= 1.1"))
rows.append(("one day by the index over a full scan", get(e, "BM_SelectDayEntries", "cpu_time") / get(e, "BM_SelectByFullScan", "cpu_time"), "< 1"))
rows.append(("day panel, scale 2 over scale 1", get(p, "BM_RenderDayPanelBusyDay/2", "cpu_time") / get(p, "BM_RenderDayPanelBusyDay/1", "cpu_time"), "<= 5"))
rows.append(("rotate and blend over Qt's smooth turn, all threads' processor time", get(p, "BM_RotateBlendVsQt", "cpu_ratio"), "<= 1"))
cli = dict(l.split() for l in open(f"{work}/cli.txt"))
cli = {k: float(v) for k, v in cli.items()}
rows.append(("a program that does nothing, /bin/true (ms)", cli["true"], ""))
rows.append(("the smallest Qt program, printing a number (ms)", cli["core"], ""))
rows.append(("datorka-cli --version (ms)", cli["version"], "a few ms"))
rows.append(("datorka-cli day, 1,000 entries (ms)", cli["day"], ""))
rows.append(("  a year of days in one agenda over one day", cli["agenda"] / cli["day"], ""))
if "remind" in cli:
    rows.append(("  day over remind for one day", cli["day"] / cli["remind"], "<= 1.5"))
    rows.append(("  a year of days over remind for one day", cli["agenda"] / cli["remind"], ""))
for line in open(f"{work}/startup.txt"):
    m = re.match(r"Kalendo, +(\d+) entries.*median +([\d.]+) ms +vs bare ([\d.]+).*vs 1,000 entries ([\d.]+)", line)
    if m:
        rows.append((f"first paint, {int(m[1]):,} entries, over the bare Qt window", float(m[3]), "<= 1.3"))
        if m[1] == "100000":
            rows.append(("  100,000 entries over 1,000", float(m[4]), "<= 1.5"))
width = max(len(r[0]) for r in rows)
print(f"{'figure':<{width}}  {'value':>9}  goal")
for name, value, goal in rows:
    print(f"{name:<{width}}  {value:>9.2f}  {goal}")
PY
echo "load average at the end: $(load)"
