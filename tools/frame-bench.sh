#!/usr/bin/env bash
# Frame cost of every built screen on SDL's software renderer in a real X window (Xvfb).
# Usage: tools/frame-bench.sh [SCREEN...]  (an optimised build in build/bench)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF \
  -DQV_BUILD_BACKEND=OFF -DQV_WERROR=OFF >/dev/null
cmake --build build/bench -j "${QV_JOBS:-4}" --target frame_bench
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy QV_AUDIO_BACKEND=silent
if [ -n "${DISPLAY:-}" ]; then
  exec build/bench/bench/frame_bench "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench/frame_bench "$@"
