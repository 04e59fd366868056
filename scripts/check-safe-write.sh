#!/usr/bin/env bash
# Every file the program writes (pictures, exports, settings, data files, the autostart
# entry) goes through the one safe replace, ReplaceFileContents and the FileAccess it
# runs on: an exclusive temporary file, no link of another user followed, one rename.
# A direct write elsewhere in src/ would open the user's path as it stands: through a
# link someone planted there, and half written when the program is killed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The places that own a direct write, each with its reason.
allowed=(
  # The safe replace itself: the temporary file, its copy, the new file of createNew.
  src/platform/FileAccess.cpp
  # The single-instance lock: a file in the user's private marker folder, opened with
  # O_NOFOLLOW, never a path the user or a file chose.
  src/platform/InstanceLock.cpp
)

# Writing openings: Qt's open modes, Qt's writers of whole files, picture saves to a
# path (a save into a QBuffer, "save(&buffer", stays in memory), and the C library's.
pattern='(QIODevice|QFile|QFileDevice)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)'
pattern+='|\bQImageWriter\b|\bQSaveFile\b|\bQTemporaryFile\b'
pattern+='|QFile::(copy|link|rename)\('
pattern+='|\.save\(\s*[^)&[:space:]]'
pattern+='|\bO_(WRONLY|RDWR|CREAT|APPEND|TRUNC)\b|\bfopen\(|\bfreopen\(|\bcreat\(|std::(o|)fstream\b'

found=$(grep -rn -E --include='*.cpp' --include='*.h' "$pattern" src || true)
for file in "${allowed[@]}"; do
  found=$(printf '%s\n' "$found" | grep -v -F "$file:" || true)
done
found=$(printf '%s\n' "$found" | grep -v -E '^[^:]+:[0-9]+:\s*//' | sed '/^$/d' || true)
if [ -n "$found" ]; then
  echo "check-safe-write: a file written directly, outside the safe replace;"
  echo "write it with ReplaceFileContents (WriteFileReplacing, SaveFileWithBackup,"
  echo "FileSystem::writeFileAtomically) or FileAccess::createNew instead:"
  echo "$found"
  exit 1
fi
echo "check-safe-write: every file src/ writes goes through the safe replace"
