#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -eq 0 ] && exit 0
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/qv-format.log; then
  echo "Formatting differs from .clang-format in:"
  grep -oE '^[^:]+\.(cpp|h|hpp)' /tmp/qv-format.log | sort -u
  echo "Run: clang-format -i <files>"
  exit 1
fi
echo "format: clean"
