#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking, fuzzing and the
# screenshots need, and any further ones named as arguments (scripts/package.sh names
# its tools). Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # whether an X display answers, asked before Qt's platform starts
  libxcb1-dev
  # Qt's own texts in Czech and Slovak (dialog buttons, key names)
  qt6-translations-l10n
  # Qt Help (QtHelp, the help generator, the SQLite driver that reads the help book)
  qt6-tools-dev qt6-documentation-tools libqt6sql6-sqlite
  # The icon rendered from its SVG; checks of the installed desktop entry and metadata
  qt6-svg-dev desktop-file-utils appstream
  # iCalendar export and import; the independent reader of the interchange test
  libical-dev python3 python3-icalendar
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  fonts-liberation
  xvfb xauth imagemagick
  # GLib's key-file and command-line readers, for the autostart entry's test
  libglib2.0-dev
  # a private session bus for the notification tests
  dbus-daemon
  # a headless Wayland compositor and Qt's platform for it: the widget's shape on Wayland
  weston qt6-wayland
  # the screen-reader test: the accessibility bus, its Python client, keys sent to the widget
  at-spi2-core python3-pyatspi xdotool
  # subscribed calendars: server passwords in the desktop's keyring
  qtkeychain-qt6-dev
  # a CalDAV server for the publish and subscription tests
  radicale
  # a real Secret Service on a private bus for the keyring test
  gnome-keyring
  # the keyboard-only walk: a window manager that gives the focus, and xprop to see it up
  openbox x11-utils
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
