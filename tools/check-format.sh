#!/usr/bin/env bash
# Fails when a C++ file of the project is not formatted as .clang-format says, or when
# clang-tidy (the checks in .clang-tidy) finds a fault in one of the project's translation
# units. The tidy pass reads the compile commands of QV_TEST_BUILD_DIR (build/test), running
# QV_JOBS (all cores) at a time and skipping units unchanged since their last clean check;
# QV_TIDY=0 leaves it out.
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

if [ "${QV_TIDY:-1}" != 0 ]; then
  build=${QV_TEST_BUILD_DIR:-build/test}
  if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON >/dev/null
  fi
  python3 tools/run-tidy.py "$build" "${QV_JOBS:-$(nproc)}"
fi
