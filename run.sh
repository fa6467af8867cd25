#!/usr/bin/env bash
# Installs what the client needs, builds the client and the local stand-in back end, starts
# the stand-in when it is not already running, and starts the client pointed at it.
# Usage: ./run.sh [client flags, e.g. --headless or --screenshot out.png --frames 30]
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

BUILD_DIR=${QV_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quorvantis quorvantis-backend

PORT=${QV_BACKEND_PORT:-8443}
DATA_DIR=${QV_BACKEND_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quorvantis-backend}
mkdir -p "$DATA_DIR" && chmod 700 "$DATA_DIR"
HEALTH="https://127.0.0.1:$PORT/quorvantis/api/health"

healthy() { [ -f "$DATA_DIR/ca.pem" ] && curl -fsS --max-time 2 --cacert "$DATA_DIR/ca.pem" "$HEALTH" >/dev/null 2>&1; }

if ! healthy; then
  echo "run: starting the stand-in back end on 127.0.0.1:$PORT (log: $DATA_DIR/backend.log)"
  # The stand-in writes and rolls over its own log; the console file keeps only what it prints
  # before that (and a crash report, if any).
  QV_BACKEND_PORT=$PORT QV_BACKEND_DATA_DIR=$DATA_DIR QV_BACKEND_LOG_FILE=$DATA_DIR/backend.log \
    nohup "$BUILD_DIR/backend/quorvantis-backend" >"$DATA_DIR/backend-console.log" 2>&1 </dev/null &
  for _ in $(seq 1 100); do
    healthy && break
    sleep 0.1
  done
  healthy || { echo "run: the stand-in did not answer; see $DATA_DIR/backend.log and backend-console.log" >&2; exit 1; }
fi
echo "run: one-time passwords are written to $DATA_DIR/sms-outbox.txt"

export QV_BACKEND_HOST="127.0.0.1:$PORT"
export QV_HTTP_CAFILE="$DATA_DIR/ca.pem"
exec "$BUILD_DIR/App/quorvantis" "$@"
