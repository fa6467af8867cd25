#!/usr/bin/env bash
# Two headless clients and the real stand-in play one two-player online Ludo match: both sign
# in with a one-time password read from the stand-in's outbox and join the two-player Ludo
# contest. Every seat starts with three tokens home and the fourth on its last square, and the
# stand-in's die shows 2 then 1: the first seat's roll of 2 cannot be played and passes, the
# second seat rolls 1 and taps its last token home, and both screens reach the result screen
# with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
set -euo pipefail
client=$1 backend=$2 scripts=$3

if ! "$backend" --help 2>&1 | grep -q -- '--test-ludo-start'; then
  echo "the stand-in has no test-only Ludo options; skipped"
  exit 77
fi

work=$(mktemp -d)
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/backend" && chmod 700 "$work/backend"
"$backend" --port 0 --data-dir "$work/backend" --test-ludo-dice 2,1 \
  --test-ludo-start 57,57,57,56 >"$work/backend.out" 2>"$work/backend.log" &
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

# The first client joins first, so it holds the first seat and rolls first.
run_client first 9000000011 & first_pid=$!
for _ in $(seq 1 1200); do
  grep -q "ok: wait-scene Waiting" "$work/first.out" 2>/dev/null && break
  kill -0 "$first_pid" 2>/dev/null || break
  sleep 0.1
done
run_client second 9000000012 & second_pid=$!
status=0
wait "$first_pid" || status=1
wait "$second_pid" || status=1

for name in first second; do
  echo "== $name"; cat "$work/$name.out"
done
# Both screens replayed the winning walk and sent the finish; the stand-in took the first.
if [ "$status" -eq 0 ]; then
  for name in first second; do
    grep -q "MovePlayerKati func end" "$work/$name.log" ||
      { echo "the $name screen walked no token"; status=1; }
  done
  grep -q "Ludo match complete" "$work/backend.log" ||
    { echo "the stand-in did not complete the match"; status=1; }
fi
if [ "$status" -ne 0 ]; then
  for name in first second; do echo "== $name log (last lines)"; tail -n 60 "$work/$name.log"; done
  echo "== stand-in log (last lines)"; tail -n 60 "$work/backend.log"
  echo "e2e Ludo: 0 passed, 1 failed"
  exit 1
fi
echo "e2e Ludo: 1 passed, 0 failed"
