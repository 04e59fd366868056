#!/usr/bin/env bash
# Installs what is missing, builds, and starts Datorka. Without a display it shows
# today's name day and holiday on the command line instead.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x build/Kalendo ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/Kalendo "$@"
fi
if [ -x build/Kalendo ]; then
  echo "No display found: showing today on the command line (datorka-cli) instead of the widget."
fi
today=$(date +%F)
echo "Svátek: $(build/datorka-cli nameday "$today")"
build/datorka-cli daytype "$today"
