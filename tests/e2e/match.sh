#!/usr/bin/env bash
# The shared part of the end-to-end matches, sourced by each game's run-match.sh: starts the
# real stand-in on a free port with its own data folder, runs two headless clients from the
# game's step files (first.steps, second.steps; @OUTBOX@ and @NUMBER@ filled in), the first
# joining before the second so it holds the first seat, and reports the outcome.
# The game's script sets, before calling play_match:
#   game          the name in the report line
#   numbers       the two phone numbers, first and second
#   backend_args  extra stand-in arguments (may be empty)
#   log_lines     lines of each log to show on a failure
# and defines check_match, which sets status=1 (with a reason) when the logs miss something.
# Usage of the game's script: run-match.sh CLIENT BACKEND SCRIPT_DIR
set -euo pipefail
client=$1 backend=$2 scripts=$3

work=$(mktemp -d)
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_backend() {
  mkdir -p "$work/backend" && chmod 700 "$work/backend"
  # shellcheck disable=SC2086  # the extra arguments are words on purpose
  "$backend" --port 0 --data-dir "$work/backend" ${backend_args:-} >"$work/backend.out" \
    2>"$work/backend.log" &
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
}

run_client() {  # name number
  local name=$1 number=$2
  mkdir -p "$work/$name"
  sed -e "s|@OUTBOX@|$outbox|g" -e "s|@NUMBER@|$number|g" "$scripts/$name.steps" >"$work/$name.steps"
  env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$work/$name/data" XDG_CONFIG_HOME="$work/$name/config" \
    QV_BACKEND_HOST="127.0.0.1:$port" QV_HTTP_CAFILE="$work/backend/ca.pem" \
    QV_START_SCENE=Splash QV_AUDIO_BACKEND=silent SDL_VIDEODRIVER=dummy \
    "$client" --headless --script "$work/$name.steps" --frames 360000 >"$work/$name.out" 2>"$work/$name.log"
}

play_match() {
  start_backend
  local first_number=${numbers% *} second_number=${numbers#* }
  # The first client joins first, so it holds the first seat and moves first.
  run_client first "$first_number" & first_pid=$!
  for _ in $(seq 1 1200); do
    grep -q "ok: wait-scene Waiting" "$work/first.out" 2>/dev/null && break
    kill -0 "$first_pid" 2>/dev/null || break
    sleep 0.1
  done
  run_client second "$second_number" & second_pid=$!
  status=0
  wait "$first_pid" || status=1
  wait "$second_pid" || status=1

  for name in first second; do
    echo "== $name"; cat "$work/$name.out"
  done
  [ "$status" -eq 0 ] && check_match
  if [ "$status" -ne 0 ]; then
    for name in first second; do echo "== $name log (last lines)"; tail -n "$log_lines" "$work/$name.log"; done
    echo "== stand-in log (last lines)"; tail -n "$log_lines" "$work/backend.log"
    echo "e2e $game: 0 passed, 1 failed"
    exit 1
  fi
  echo "e2e $game: 1 passed, 0 failed"
}
