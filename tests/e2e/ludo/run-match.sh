#!/usr/bin/env bash
# Two headless clients and the real stand-in play one two-player online Ludo match: both sign
# in with a one-time password read from the stand-in's outbox and join the two-player Ludo
# contest. Every seat starts with three tokens home and the fourth on its last square, and the
# stand-in's die shows 2 then 1: the first seat's roll of 2 cannot be played and passes, the
# second seat rolls 1 and taps its last token home, and both screens reach the result screen
# with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
source "$(dirname "$0")/../match.sh"
game=Ludo numbers="9000000011 9000000012" log_lines=60
backend_args="--test-ludo-dice 2,1 --test-ludo-start 57,57,57,56"

if ! "$backend" --help 2>&1 | grep -q -- '--test-ludo-start'; then
  echo "the stand-in has no test-only Ludo options; skipped"
  exit 77
fi

# Both screens replayed the winning walk and sent the finish; the stand-in took the first.
check_match() {
  for name in first second; do
    grep -q "MovePlayerKati func end" "$work/$name.log" ||
      { echo "the $name screen walked no token"; status=1; }
  done
  grep -q "Ludo match complete" "$work/backend.log" ||
    { echo "the stand-in did not complete the match"; status=1; }
}

play_match
