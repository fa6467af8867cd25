#!/usr/bin/env bash
# Installs what the client needs, builds it and starts it.
# Usage: ./run.sh [client flags, e.g. --headless or --screenshot out.png --frames 30]
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

BUILD_DIR=${QV_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quorvantis

exec "$BUILD_DIR/App/quorvantis" "$@"
