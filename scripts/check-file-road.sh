#!/usr/bin/env bash
# Every user's file is read and written through the FileAccess the program is given, so
# that a test can make any step fail. Only the places that wire the program together
# (main() of both programs) and the platform layer that implements it name the real disk.
set -euo pipefail
cd "$(dirname "$0")/.."

found=$(grep -rn --include='*.cpp' --include='*.h' 'LocalFileAccess::instance()' src \
  | grep -v -E '^src/(app|cli|platform)/' || true)
if [ -n "$found" ]; then
  echo "check-file-road: the real disk named outside src/app, src/cli and src/platform;"
  echo "take a FileAccess& from the caller instead:"
  echo "$found"
  exit 1
fi
echo "check-file-road: every file of src/ goes through the given FileAccess"
