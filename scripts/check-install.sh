#!/usr/bin/env bash
# Installs the built tree into a temporary DESTDIR and checks what a user's system gets:
# the desktop entry and the metadata validate, the icons and manual pages are there, and
# the installed `datorka` starts (offscreen) from that tree, finds Infopak next to Kalendo
# and its help book, and refuses with its message when Infopak is gone.
#   scripts/check-install.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() { echo "check-install: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr --strip >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
usr=$root/usr
id=cz.datorka.Datorka
program=$usr/libexec/datorka

for f in bin/datorka bin/datorka-cli libexec/datorka/Kalendo libexec/datorka/Infopak.so libexec/datorka/datorka-cli-draw \
  libexec/datorka/datorka-cli-net \
  share/datorka/help/Kalendo.qhc share/datorka/help/Kalendo.qch \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
  share/man/man1/datorka.1.gz share/man/man1/datorka-cli.1.gz share/doc/datorka/copyright; do
  [ -e "$usr/$f" ] || fail "missing after install: /usr/$f"
done
[ "$(readlink "$usr/bin/datorka")" = ../libexec/datorka/Kalendo ] || fail "bin/datorka is not the link to Kalendo"
# The help book lies where the program looks for it from its own folder.
[ -f "$program/../../share/datorka/help/Kalendo.qhc" ] || fail "the help book is not where the program looks"
# Nothing of the build folder is baked into what is installed (stripped, as packaged).
if grep -rl --binary-files=text "$(cd "$build" && pwd)" "$root" >"$work/leaks"; then
  cat "$work/leaks"; fail "installed files name the build folder"
fi

desktop-file-validate "$usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" \
  || { cat "$work/as.log"; fail "appstreamcli validate failed"; }
# The newest release of the metadata is this version.
version=$(sed -n 's/^project(Datorka VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" \
  || fail "the metadata has no release $version"
# The data files are the program's own: no MIME type is claimed for them.
! grep -q '^MimeType=' "$usr/share/applications/$id.desktop" || fail "the desktop entry claims a MIME type"
for page in datorka datorka-cli; do
  gzip -dc "$usr/share/man/man1/$page.1.gz" | grep -q "^\.TH" || fail "man page $page is not roff"
done

# A user past the first start with settled locations, so nothing is asked.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
export DATORKA_USER_SETTINGS=$work/user.json DATORKA_MACHINE_SETTINGS=$work/machine.json
cat > "$DATORKA_USER_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {
  "FirstStart2005": {"integer": 0}, "PrivateDataFile": {"string": ""}}}}
JSON
cat > "$DATORKA_MACHINE_SETTINGS" <<'JSON'
{"Datorka settings": 1, "keys": {"SOFTWARE\\Velmora\\Datorka": {"PublicDataFile": {"string": ""}}}}
JSON

# Started as a user would, through the command in bin/: it paints its first picture.
if ! DATORKA_EXIT_AFTER_FIRST_PAINT=1 timeout 60 "$usr/bin/datorka" >"$work/start.out" 2>"$work/start.err"; then
  cat "$work/start.err"; fail "the installed datorka did not start"
fi
grep -qE '^[0-9]+$' "$work/start.out" || { cat "$work/start.out" "$work/start.err"; fail "no first paint"; }
"$usr/bin/datorka-cli" nameday 2026-12-24 | grep -q 'Adam a Eva' || fail "the installed datorka-cli does not answer"
# The drawing commands run in the program folder's datorka-cli-draw.
QT_QPA_PLATFORM=offscreen "$usr/bin/datorka-cli" panel 2026-12-24 | grep -q 'Adam a Eva' \
  || fail "the installed datorka-cli does not draw"
# The network commands run in the program folder's datorka-cli-net.
"$usr/bin/datorka-cli" subscriptions list >/dev/null || fail "the installed datorka-cli does not list subscriptions"

# Without Infopak it refuses at once, naming the library.
rm "$program/Infopak.so"
set +e
DATORKA_EXIT_AFTER_FIRST_PAINT=1 timeout 60 "$usr/bin/datorka" >"$work/refuse.out" 2>"$work/refuse.err"
status=$?
set -e
[ "$status" -eq 1 ] || { cat "$work/refuse.err"; fail "without Infopak the exit code is $status, not 1"; }
grep -qF "Program Datorka nelze spustit: chybí knihovna „$(realpath "$program")/Infopak.so“" "$work/refuse.err" \
  || { cat "$work/refuse.err"; fail "without Infopak no clear message"; }
echo "install check: passed (DESTDIR install, desktop entry, metadata, start, refusal without Infopak)"
