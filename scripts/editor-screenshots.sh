#!/usr/bin/env bash
# A user adds a birthday for today through the overview editor, on a virtual desktop
# (Xvfb, openbox, trayer, dunst), with screenshots of each step: the editor, its close
# question, the widget and the tray afterwards. Needs a built tree and the packages of
# scripts/screenshots.sh.
#   scripts/editor-screenshots.sh [output folder, default docs/screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")

if [ "${DATORKA_SHOTS_INNER:-}" != "1" ]; then
  mkdir -p "$out"
  DATORKA_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x640x24" bash "$0" "$out"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
cat > "$DATORKA_USER_SETTINGS" <<JSON
{"Datorka settings": 1, "keys": {"SOFTWARE\\\\Velmora\\\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": "$work/osobni.dtx"},
  "XPos": {"integer": 700}, "YPos": {"integer": 60}}}}
JSON
cat > "$DATORKA_MACHINE_SETTINGS" <<JSON
{"Datorka settings": 1, "keys": {"SOFTWARE\\\\Velmora\\\\Datorka": {"PublicDataFile": {"string": "$work/verejne.dtx"}}}}
JSON

eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 &
sleep 1
convert -size 1024x640 gradient:'#4a7ab0'-'#1d3550' "$work/bg.png" && display -window root "$work/bg.png" &
trayer --edge bottom --align right --widthtype request --height 28 --transparent false \
  --tint 0x202020 --SetDockType true >/dev/null 2>&1 &
dunst >/dev/null 2>&1 &
sleep 2
build/Kalendo >"$work/kalendo.log" 2>&1 &
sleep 3
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

win=""
for w in $(xdotool search --onlyvisible --name '^Datorka$'); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ "$WIDTH" = 246 ] && [ "$HEIGHT" = 276 ]; then win=$w; break; fi
done
[ -n "$win" ] || { echo "widget window not found" >&2; exit 1; }
wx=$X wy=$Y
sleep 11   # the start balloon times out

# Enter on the widget opens the editor; the cursor waits in the date cell of the new row.
xdotool windowactivate --sync "$win"
xdotool key Return
sleep 2
editor=$(xdotool search --onlyvisible --name '^Přehled výročí$' | head -n 1)
[ -n "$editor" ] || { echo "editor window not found" >&2; exit 1; }
xdotool windowactivate --sync "$editor"
# A birthday today, 1990: the date, Tab over the kind (a birthday already), the name.
xdotool type --delay 60 "$(date +%-d,%-m,1990)"
xdotool key Tab Tab
xdotool type --delay 60 "Jana Nováková"
sleep 1
# The row below: a private anniversary, marked by space in the flag column.
xdotool key Down shift+Tab shift+Tab
xdotool type --delay 60 "1.5.2010"
xdotool key Tab v Tab
xdotool type --delay 60 "Svatba"
xdotool key Tab space
sleep 1
eval "$(xdotool getwindowgeometry --shell "$editor")"
ex=$X ey=$Y ew=$WIDTH eh=$HEIGHT
shot editor-desktop
# The window with openbox's frame around it.
convert "$out/editor-desktop.png" -crop $((ew + 12))x$((eh + 50))+$((ex - 6))+$((ey - 40)) +repage "$out/editor.png"
echo "$out/editor.png"

# The type picker on the second row's kind.
xdotool key shift+Tab shift+Tab F4
sleep 1
shot editor-picker
xdotool key Escape
sleep 1

# Esc closes; the question comes, Enter answers Yes.
xdotool key Escape
sleep 1
shot editor-question
xdotool key Return
sleep 2
shot editor-after
convert "$out/editor-after.png" -crop 246x276+"$wx"+"$wy" +repage "$out/editor-widget.png"
echo "$out/editor-widget.png"
xdotool mousemove 1010 626
sleep 3
shot editor-tray
ls -l "$work"/*.dtx
xdotool windowactivate --sync "$win" && xdotool key alt+F4
sleep 1
