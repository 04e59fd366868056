#!/usr/bin/env bash
# Screenshots of the context help on a virtual desktop (Xvfb with openbox): a popup shown
# by the help cursor in a sample window, and the help window that F1 on an open item of
# the widget's menu opens. Needs a built tree and:
#   apt-get install openbox xdotool xvfb imagemagick
#   scripts/help-screenshots.sh [output folder, default docs/screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")

if [ "${DATORKA_SHOTS_INNER:-}" != "1" ]; then
  mkdir -p "$out"
  DATORKA_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x640x24" bash "$0" "$out"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CACHE_HOME=$work/cache
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
openbox >/dev/null 2>&1 &
sleep 1
convert -size 1024x640 gradient:'#4a7ab0'-'#1d3550' "$work/bg.png" && display -window root "$work/bg.png" &
sleep 1
build/tests/help/datorka_help_sheet >"$work/sheet.log" 2>&1 &
sleep 2
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

win=$(xdotool search --sync --onlyvisible --name '^Přehled výročí$' | head -1)
xdotool windowactivate --sync "$win"
eval "$(xdotool getwindowgeometry --shell "$win")"
# The help cursor (Shift+F1), then a click into the column "Typ" of the first row.
xdotool key shift+F1
sleep 0.5
xdotool mousemove $((X + 130)) $((Y + 45)) click 1
sleep 1
import -window root -crop 560x330+$((X - 10))+$((Y - 30)) +repage "$out/help-popup.png"
echo "$out/help-popup.png"

# Any key closes the popup; F1 in the grid opens the book at the overview's page.
xdotool key Escape
xdotool mousemove $((X + 300)) $((Y + 100)) click 1
xdotool key F1
sleep 2
help=$(xdotool search --sync --onlyvisible --name 'Datorka$' | head -1)
[ -n "$help" ] || { echo "help window not found" >&2; exit 1; }
xdotool windowclose "$help" 2>/dev/null || xdotool windowkill "$help"
kill %3 2>/dev/null || true
sleep 1

# The widget itself: its menu open on "Změnit datum", F1 opens that part of the book.
export XDG_CONFIG_HOME=$work/config DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
mkdir -p "$XDG_CONFIG_HOME"
cat > "$DATORKA_USER_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""},
  "XPos": {"integer": 760}, "YPos": {"integer": 40}}}}
JSON
cat > "$DATORKA_MACHINE_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}
JSON
build/Kalendo >"$work/kalendo.log" 2>&1 &
sleep 3
widget=""
for w in $(xdotool search --onlyvisible --name '^Datorka$'); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ "$WIDTH" = 246 ] && [ "$HEIGHT" = 276 ]; then widget=$w; break; fi
done
[ -n "$widget" ] || { echo "widget window not found" >&2; exit 1; }
xdotool windowactivate --sync "$widget"
xdotool key shift+F10
sleep 1
# Down to "Změnit datum" (the seventh item the keys stop at), into its submenu, F1.
xdotool key Down Down Down Down Down Down Down Right
sleep 0.5
shot help-menu
xdotool key F1
sleep 2
help=$(xdotool search --sync --onlyvisible --name 'Datorka$' | while read -r w; do
  [ "$w" != "$widget" ] && echo "$w"; done | head -1)
xdotool windowactivate --sync "$help"
xdotool windowmove "$help" 20 10
sleep 1
eval "$(xdotool getwindowgeometry --shell "$help")"
import -window root -crop ${WIDTH}x$((HEIGHT + 30))+$X+$((Y - 30)) +repage "$out/help-window.png"
echo "$out/help-window.png"
