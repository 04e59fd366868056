#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen; then the core tests
# again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/bootstrap.sh
export QT_QPA_PLATFORM=offscreen

echo "== source layout (clang-format)"
bash scripts/check-format.sh
echo "== layer order of the includes"
bash scripts/check-layers.sh
echo "== one road for files"
bash scripts/check-file-road.sh
echo "== one safe road for every file written"
bash scripts/check-safe-write.sh

cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default
echo "== installation into a temporary folder: desktop entry, metadata, the installed program"
bash scripts/check-install.sh build

if [ "${DATORKA_SKIP_ASAN:-0}" != "1" ]; then
  echo "== core tests under address and undefined-behaviour sanitizers"
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target core_tests
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -L '^core$'
fi

if [ "${DATORKA_SKIP_FUZZ:-0}" != "1" ]; then
  echo "== fuzz smoke runs of the file readers (address and undefined-behaviour sanitizers)"
  cmake --preset fuzz >/dev/null
  # Every target of fuzz/, each with its seeds and, where there is one, its dictionary.
  targets=()
  for source in fuzz/*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
  cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
  fuzz_work=$(mktemp -d)
  # 15 s each: the seven runs together stay under two minutes. An input that takes
  # more than 10 s is a finding too (a yearly rule from the year 1 once took minutes).
  for target in "${targets[@]}"; do
    mkdir -p "$fuzz_work/$target"
    dict=()
    if [ -f "fuzz/$target.dict" ]; then dict=("-dict=fuzz/$target.dict"); fi
    if ! ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/fuzz/fuzz_$target" -max_total_time=15 -timeout=10 "${dict[@]}" \
      -artifact_prefix="$fuzz_work/" "$fuzz_work/$target" "fuzz/corpus/$target" >"$fuzz_work/$target.log" 2>&1; then
      tail -n 60 "$fuzz_work/$target.log"
      echo "fuzz_$target found a failure; the input is in $fuzz_work"
      exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$fuzz_work/$target.log" | sed "s/^/fuzz_$target: /" || true
  done
  rm -rf "$fuzz_work"
fi
