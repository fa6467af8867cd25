#!/usr/bin/env bash
# Two headless clients and the real stand-in play one online tic-tac-toe match: both sign in
# with a one-time password read from the stand-in's outbox, join the same contest, play to a
# win over WSS (each screen finding the line on the last board it is sent) and reach the
# result screen with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
source "$(dirname "$0")/../match.sh"
game=tic-tac-toe numbers="9000000001 9000000002" backend_args="" log_lines=40

# Both screens end the match by their own rule check on the last board the stand-in sent: the
# winner's screen sees its own line of O, the other screen the same line as X.
check_match() {
  grep -q "GameWinner O" "$work/first.log" || { echo "the winner's screen found no line"; status=1; }
  grep -q "GameWinner X" "$work/second.log" || { echo "the other screen found no line"; status=1; }
}

play_match
