#!/usr/bin/env bash
# Screenshots of the widget on a virtual desktop: Xvfb with openbox (window manager),
# trayer (tray) and dunst (notifications). Needs a built tree (cmake --build --preset
# default) and: apt-get install openbox trayer dunst dbus-x11 xdotool xvfb imagemagick
#   scripts/screenshots.sh [output folder, default docs/screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")

if [ "${DATORKA_SHOTS_INNER:-}" != "1" ]; then
  mkdir -p "$out"
  QT_QPA_PLATFORM=offscreen build/tests/shell/datorka_tray_sheet "$out/tray-frames.png" 2>/dev/null
  echo "$out/tray-frames.png"
  DATORKA_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1024x640x24" bash "$0" "$out"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
# Not the first start: the locations are settled (declined), the widget sits top right.
export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
cat > "$DATORKA_USER_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""},
  "XPos": {"integer": 700}, "YPos": {"integer": 60}}}}
JSON
cat > "$DATORKA_MACHINE_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}
JSON

eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 &
sleep 1
# A desktop colour, so the shape shows.
convert -size 1024x640 gradient:'#4a7ab0'-'#1d3550' "$work/bg.png" && display -window root "$work/bg.png" &
trayer --edge bottom --align right --widthtype request --height 28 --transparent false \
  --tint 0x202020 --SetDockType true >/dev/null 2>&1 &
dunst >/dev/null 2>&1 &
sleep 2
build/Kalendo >"$work/kalendo.log" 2>&1 &
sleep 3
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
shot desktop

# The widget: the mapped window of its size (the application has other, hidden ones).
win=""
for w in $(xdotool search --onlyvisible --name '^Datorka$'); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ "$WIDTH" = 246 ] && [ "$HEIGHT" = 276 ]; then win=$w; break; fi
done
[ -n "$win" ] || { echo "widget window not found" >&2; exit 1; }
convert "$out/desktop.png" -crop 246x276+"$X"+"$Y" +repage "$out/widget.png"
echo "$out/widget.png"

# Keys go to the focused window; synthetic events sent to a window are ignored by Qt.
xdotool windowactivate --sync "$win"
xdotool key shift+F10
sleep 1
shot menu
xdotool key Escape
sleep 11   # the start balloon times out

# The tray icon's tooltip: hover over the rightmost icon of the panel.
xdotool mousemove 1010 626
sleep 3
shot tray-tooltip

xdotool mousemove 500 300
xdotool windowactivate --sync "$win"
xdotool key shift+F10
sleep 1
xdotool key o
sleep 2
shot info
xdotool key Return
sleep 1
xdotool windowactivate --sync "$win" && xdotool key alt+F4
sleep 1
