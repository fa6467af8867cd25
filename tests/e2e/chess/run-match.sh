#!/usr/bin/env bash
# Two headless clients and the real stand-in play one online chess match: both sign in with a
# one-time password read from the stand-in's outbox, join the same contest and play the
# fool's mate by taps over WSS (1. f3 e5 2. g4 Qh4, then White's a3 leaves its king
# attacked), and both reach the result screen with the ranked result fetched from the stand-in.
# Usage: run-match.sh CLIENT BACKEND SCRIPT_DIR
source "$(dirname "$0")/../match.sh"
game=chess numbers="9000000021 9000000022" backend_args="" log_lines=40

# Both screens end the match by their own rule check on the last board the stand-in sent:
# White left its king attacked, which the first seat's screen sees as its own loss and the
# second seat's (its colours swapped) as the loss of the other side.
check_match() {
  grep -q "Black wins by checkmate" "$work/first.log" ||
    { echo "the first seat's screen found no loss of White"; status=1; }
  grep -q "White wins by checkmate" "$work/second.log" ||
    { echo "the second seat's screen found no win of its own side"; status=1; }
  grep -q "session [0-9]*: completed" "$work/backend.log" ||
    { echo "the stand-in did not complete the match"; status=1; }
}

play_match
