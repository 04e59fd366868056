#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test offscreen; then the core tests
# again under the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/bootstrap.sh
export QT_QPA_PLATFORM=offscreen

cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default

if [ "${DATORKA_SKIP_ASAN:-0}" != "1" ]; then
  echo "== core tests under address and undefined-behaviour sanitizers"
  cmake --preset asan >/dev/null
  cmake --build --preset asan --target core_tests
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset asan -R '^test_(platform|calendar|data|panel)$'
fi
