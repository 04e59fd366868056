#!/usr/bin/env bash
# Fails when a source includes a header of a higher layer. Layers, bottom to top:
#   platform <- calendar <- data <- panel <- editor, packages <- shell <- app
# help (context help and the help window) stands on platform alone and serves ui; cli
# sits on the four core layers beside ui; subscriptions (the network) stands on data and
# serves shell, cli and app; infolib includes only itself (the program may
# include its boundary header, Infopak.h); bench/ui runs the windows and sees the ui.
# Tests in tests/<folder> may include what <folder> may, plus tests/support; a support
# header brings along what it includes.
# Only project includes of the form #include "folder/..." are looked at.
set -euo pipefail
cd "$(dirname "$0")/.."

core="platform calendar data panel"
ui="shell editor packages"
declare -A allowed=(
    [platform]="platform"
    [calendar]="platform calendar"
    [data]="platform calendar data"
    [panel]="$core"
    [help]="platform help"
    [subscriptions]="platform calendar data subscriptions"
    [shell]="$core help $ui infolib subscriptions"
    [editor]="$core help editor"
    [packages]="$core help packages"
    [cli]="$core subscriptions cli"
    [app]="$core help $ui infolib subscriptions app"
    [infolib]="infolib"
    [support]="$core support"
    [bench]="$core"
    [bench/ui]="$core help $ui infolib"
    [fuzz]="$core"
    [tools]="$core"
)
# Folders whose name in an include means a layer (or the test helpers).
known=" $core help $ui subscriptions cli app infolib support "

# Every project include: "file line folder/header".
mapfile -t found < <(find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 \
    | sort -z \
    | xargs -0 grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' \
    | sed -E 's|^([^:]*):([0-9]+):[^"]*"([^"]*)".*|\1 \2 \3|' || true)

# What each support header includes directly, then what it reaches through other ones.
declare -A support_direct=()
for entry in "${found[@]}"; do
    read -r f _ inc <<<"$entry"
    case "$f" in tests/support/*) support_direct["support/${f#tests/support/}"]+=" $inc" ;; esac
done
reach_of_support() {
    local header=$1 seen=$2 out="" inc
    for inc in ${support_direct[$header]:-}; do
        if [ "${inc%%/*}" = support ]; then
            case " $seen " in *" $inc "*) continue ;; esac
            out+=" $(reach_of_support "$inc" "$seen $inc")"
        else
            out+=" ${inc%%/*}"
        fi
    done
    echo "$out"
}

bad=0
for entry in "${found[@]}"; do
    read -r f line inc <<<"$entry"
    # The folder whose rule applies: src/<f>/..., tests/<f>/..., bench, fuzz, tools.
    case "$f" in
        src/* | tests/*)
            rule=${f#*/}
            rule=${rule%%/*}
            ;;
        bench/ui/*) rule=bench/ui ;;
        *) rule=${f%%/*} ;;
    esac
    if [ -z "${allowed[$rule]+x}" ]; then
        [ "$f" = "${last_unplaced:-}" ] || echo "$f: the folder $rule has no place in the layer table of $0"
        last_unplaced=$f
        bad=1
        continue
    fi
    ok=" ${allowed[$rule]} "
    case "$f" in tests/*) ok+="support " ;; esac
    folder=${inc%%/*}
    reached=$folder
    [ "$folder" = support ] && reached+=" $(reach_of_support "$inc" "$inc")"
    for r in $reached; do
        case "$known" in *" $r "*) ;; *)
            if [ -d "src/$r" ]; then
                echo "$f:$line: the folder $r has no place in the layer table of $0"
                bad=1
            fi
            continue
            ;;
        esac
        case "$ok" in *" $r "*) continue ;; esac
        if [ "$r" = "$folder" ]; then
            echo "$f:$line: $rule includes $inc: $r is not $rule's layer or one below it"
        else
            echo "$f:$line: $rule includes $inc, which brings in $r: not $rule's layer or one below it"
        fi
        bad=1
    done
done
if [ $bad -ne 0 ]; then
    echo "Layers: platform <- calendar <- data <- panel <- editor, packages <- shell <- app; help on platform,"
    echo "under the ui; cli on panel; infolib includes only itself. Move the code to the layer it belongs to, or pass it in from above."
    exit 1
fi
