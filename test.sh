#!/usr/bin/env bash
# Builds everything with warnings as errors under AddressSanitizer and UBSan, checks the
# formatting, and runs every test. Usage: ./test.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

BUILD_DIR=${QV_TEST_BUILD_DIR:-build/test}
JOBS=${QV_JOBS:-$(nproc)}

# Configured first, so the format check's tidy pass reads this build's compile commands.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON
QV_TEST_BUILD_DIR="$BUILD_DIR" QV_JOBS="$JOBS" bash tools/check-format.sh

cmake --build "$BUILD_DIR" -j "$JOBS"

# Tests run headless and keep their files out of the user's home.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QV_AUDIO_BACKEND=silent
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
