#!/usr/bin/env bash
# Kills saves at random moments and tells what each kill left under the file's name:
#   scripts/kill-loop.sh [BUILD_DIR] [KILLS] [ENTRIES]
# Two lists (A and B) are written alternately over one data file (with its backup) and
# over one text export with `datorka-cli convert`; every run gets SIGKILL after a random
# delay up to a little more than a whole run takes. Then the file holds the old list
# (old), the new one (new), or something else (torn); "missing" counts a file that is
# gone. Leftover temporary files of killed saves are counted too.
set -euo pipefail
build=${1:-build}
kills=${2:-200}
entries=${3:-100000}
cli=$(realpath "$build/datorka-cli")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

make_list() { # $1: file, $2: seed
    awk -v n="$entries" -v seed="$2" 'BEGIN {
        srand(seed); split("N V U P", kinds, " ")
        for (i = 0; i < n; i++)
            printf "%s;Jméno %d Příjmení %d;%d.%d.%d\r\n", kinds[1 + int(rand() * 4)], i, int(rand() * 1e6),
                1 + int(rand() * 28), 1 + int(rand() * 12), 1900 + int(rand() * 120)
    }' >"$1"
}
make_list a.txt 1
make_list b.txt 2
"$cli" convert a.txt a.dtx >/dev/null
"$cli" convert b.txt b.dtx >/dev/null
"$cli" convert a.dtx a-export.txt >/dev/null
"$cli" convert b.dtx b-export.txt >/dev/null

# One uninterrupted run, in microseconds: the kills fall anywhere up to 1.2 times it.
run_us() {
    local start end
    start=$(date +%s%N)
    "$cli" convert "$1" "$2" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}

# $1: label, $2 $3: the two sources, $4 $5: what each writes, $6: the target.
loop() {
    local label=$1 srcA=$2 srcB=$3 wantA=$4 wantB=$5 target=$6
    cp "$wantA" "$target"
    local span
    span=$(run_us "$srcA" "$target")
    span=$((span * 12 / 10))
    local old=0 new=0 torn=0 missing=0 current=$wantA next src
    local hashA hashB
    hashA=$(sha1sum <"$wantA")
    hashB=$(sha1sum <"$wantB")
    for ((i = 0; i < kills; i++)); do
        if [[ $current == "$wantA" ]]; then next=$wantB src=$srcB; else next=$wantA src=$srcA; fi
        "$cli" convert "$src" "$target" >/dev/null 2>&1 &
        local pid=$!
        local delay=$(((RANDOM * 32768 + RANDOM) % span))
        sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if [[ ! -e $target ]]; then
            missing=$((missing + 1))
            cp "$wantA" "$target"
            current=$wantA
            continue
        fi
        local got
        got=$(sha1sum <"$target")
        local was=$current
        if [[ $got == "$hashA" ]]; then current=$wantA; elif [[ $got == "$hashB" ]]; then current=$wantB; else current=; fi
        if [[ -z $current ]]; then
            torn=$((torn + 1))
            cp "$wantA" "$target"
            current=$wantA
        elif [[ $current == "$was" ]]; then
            old=$((old + 1))
        else
            new=$((new + 1))
        fi
    done
    local leftovers
    leftovers=$(find . -maxdepth 1 -name "$(basename "$target" | sed 's/\.[^.]*$//')"'.$$$.*' | wc -l)
    printf '%-12s kills %d  old %d  new %d  torn %d  missing %d  leftover temporary files %d  (kill delay 0..%d us)\n' \
        "$label" "$kills" "$old" "$new" "$torn" "$missing" "$leftovers" "$span"
}

loop "data file" a.txt b.txt a.dtx b.dtx target.dtx
loop "text export" a.dtx b.dtx a-export.txt b-export.txt target.txt
