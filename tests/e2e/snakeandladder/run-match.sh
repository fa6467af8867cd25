#!/usr/bin/env bash
# Two headless clients and the real stand-in play one two-player online snakes-and-ladders
# match: both sign in with a one-time password read from the stand-in's outbox and join the
# two-player contest. Every seat starts with token 1 home and token 2 on cell 45, and the
# stand-in's die shows 5 then 4: the first seat's 5 cannot be played (45 + 5 > 49) and passes
# on both screens, the second seat rolls 4 and taps token 2 home, and both screens reach the
# result screen with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
source "$(dirname "$0")/../match.sh"
game=SnakeAndLadder numbers="9000000021 9000000022" log_lines=60
backend_args="--test-sal-dice 5,4 --test-sal-start 49,45"

if ! "$backend" --help 2>&1 | grep -q -- '--test-sal-start'; then
  echo "the stand-in has no test-only snakes-and-ladders options; skipped"
  exit 77
fi

# Both screens replayed the winning walk and sent the finish; the stand-in took the first.
check_match() {
  for name in first second; do
    grep -q "MovePlayerKati func end" "$work/$name.log" ||
      { echo "the $name screen walked no token"; status=1; }
    grep -q "No kati is able to move activePlayerIndex" "$work/$name.log" ||
      { echo "the $name screen did not pass the first seat's turn"; status=1; }
  done
  grep -q "match complete" "$work/backend.log" ||
    { echo "the stand-in did not complete the match"; status=1; }
}

play_match
