#!/usr/bin/env bash
# Builds the Debian package (CPack) in build-package/ and checks it with lintian:
#   scripts/package.sh            -> build-package/datorka_<version>_<arch>.deb
# Install it with: sudo apt-get install ./build-package/datorka_*.deb
# With --try (as root or through sudo) it also installs the package, starts the installed
# program offscreen, removes the package and checks that none of its files is left.
set -euo pipefail
cd "$(dirname "$0")/.."
try=0
[ "${1:-}" = --try ] && try=1
bash scripts/bootstrap.sh dpkg-dev fakeroot lintian file

build=build-package
# The distribution's compiler and linker flags, with every hardening option.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS" # CMake does not read CPPFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DDATORKA_BUILD_TESTS=OFF -DDATORKA_BUILD_BENCH=OFF -DDATORKA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build"
rm -f "$build"/datorka_*.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/datorka_*.deb)
echo "== $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Package Version Architecture Depends Installed-Size

echo "== lintian"
# Errors fail the build; the warnings left are listed.
lintian --tag-display-limit 0 "$deb" | tee "$build/lintian.log" || true
if grep -q '^E:' "$build/lintian.log"; then
  echo "lintian reports errors" >&2
  exit 1
fi

if [ "$try" = 1 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  echo "== install, start offscreen, remove"
  "${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
  mapfile -t files < <(dpkg -L datorka | while read -r f; do [ -f "$f" ] || [ -L "$f" ] && echo "$f"; done)
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
  printf '%s\n' '{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""}}}}' >"$DATORKA_USER_SETTINGS"
  printf '%s\n' '{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}' >"$DATORKA_MACHINE_SETTINGS"
  QT_QPA_PLATFORM=offscreen DATORKA_EXIT_AFTER_FIRST_PAINT=1 timeout 60 datorka >/dev/null \
    && echo "datorka started and painted its first picture"
  datorka-cli nameday 2026-12-24
  "${sudo_cmd[@]}" apt-get remove -y -qq --purge datorka >/dev/null
  left=0
  for f in "${files[@]}"; do
    if [ -e "$f" ] || [ -L "$f" ]; then echo "left after removal: $f"; left=1; fi
  done
  [ -d /usr/libexec/datorka ] && { echo "left after removal: /usr/libexec/datorka"; left=1; }
  [ -d /usr/share/datorka ] && { echo "left after removal: /usr/share/datorka"; left=1; }
  [ "$left" = 0 ] && echo "removed: ${#files[@]} files, none left"
  exit "$left"
fi
