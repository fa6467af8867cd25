#!/usr/bin/env bash
# Two headless clients and the real stand-in play one online chess match: both sign in with a
# one-time password read from the stand-in's outbox, join the same contest and play the
# fool's mate by taps over WSS (1. f3 e5 2. g4 Qh4, then White's a3 leaves its king
# attacked), and both reach the result screen with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
set -euo pipefail
client=$1 backend=$2 scripts=$3

work=$(mktemp -d)
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/backend" && chmod 700 "$work/backend"
"$backend" --port 0 --data-dir "$work/backend" >"$work/backend.out" 2>"$work/backend.log" &
backend_pid=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^listening \([0-9]*\)$/\1/p' "$work/backend.out" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "the stand-in did not start:"; cat "$work/backend.log"; exit 1
fi
outbox="$work/backend/sms-outbox.txt"

run_client() {  # name number
  local name=$1 number=$2
  mkdir -p "$work/$name"
  sed -e "s|@OUTBOX@|$outbox|g" -e "s|@NUMBER@|$number|g" "$scripts/$name.steps" >"$work/$name.steps"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" \
    QV_BACKEND_HOST="127.0.0.1:$port" QV_HTTP_CAFILE="$work/backend/ca.pem" \
    QV_START_SCENE=Splash QV_AUDIO_BACKEND=silent SDL_VIDEODRIVER=dummy \
    "$client" --headless --script "$work/$name.steps" --frames 360000 >"$work/$name.out" 2>"$work/$name.log"
}

# The first client joins first, so it holds the first seat and moves first.
run_client first 9000000021 & first_pid=$!
for _ in $(seq 1 1200); do
  grep -q "ok: wait-scene Waiting" "$work/first.out" 2>/dev/null && break
  kill -0 "$first_pid" 2>/dev/null || break
  sleep 0.1
done
run_client second 9000000022 & second_pid=$!
status=0
wait "$first_pid" || status=1
wait "$second_pid" || status=1

for name in first second; do
  echo "== $name"; cat "$work/$name.out"
done
# Both screens end the match by their own rule check on the last board the stand-in sent:
# White left its king attacked, which the first seat's screen sees as its own loss and the
# second seat's (its colours swapped) as the loss of the other side.
if [ "$status" -eq 0 ]; then
  grep -q "Black wins by checkmate" "$work/first.log" ||
    { echo "the first seat's screen found no loss of White"; status=1; }
  grep -q "White wins by checkmate" "$work/second.log" ||
    { echo "the second seat's screen found no win of its own side"; status=1; }
  grep -q "session [0-9]*: completed" "$work/backend.log" ||
    { echo "the stand-in did not complete the match"; status=1; }
fi
if [ "$status" -ne 0 ]; then
  for name in first second; do echo "== $name log (last lines)"; tail -n 40 "$work/$name.log"; done
  echo "== stand-in log (last lines)"; tail -n 40 "$work/backend.log"
  echo "e2e chess: 0 passed, 1 failed"
  exit 1
fi
echo "e2e chess: 1 passed, 0 failed"
