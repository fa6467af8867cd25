#!/usr/bin/env bash
# Moves per second and move latency of the stand-in back end for 10, 100 and 1,000 seated
# clients over real WSS (an optimised build in build/bench-backend).
# Usage: tools/backend-bench.sh [--clients 10,100,1000] [--seconds S] [--pace-ms MS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench-backend -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF \
  -DQV_WERROR=OFF >/dev/null
cmake --build build/bench-backend -j "${QV_JOBS:-4}" --target backend_capacity_bench
# 1,000 clients and their server ends need about 2,000 descriptors; the bench raises its own
# soft limit up to the hard one, and this raises the hard one where the shell may.
ulimit -Hn 65536 2>/dev/null || true
ulimit -Sn "$(ulimit -Hn)" 2>/dev/null || true
exec build/bench-backend/bench/backend_capacity_bench "$@"
