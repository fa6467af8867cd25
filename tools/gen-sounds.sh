#!/usr/bin/env bash
# Makes the game's sound clips in assets/resources/Sounds/ with sox.
#
# Every clip is a short 16-bit mono WAV at 22050 Hz, peak-normalised well below full scale
# (no clipping) and faded in and out so it starts and ends without a click. sox runs in its
# repeatable mode (-R: fixed seeds for noise and dither), so running the script again writes
# the same bytes: it is safe to run any time, on any machine that has sox.
#
# Usage: tools/gen-sounds.sh [output folder]   (default: assets/resources/Sounds)
set -euo pipefail

if ! command -v sox >/dev/null 2>&1; then
  echo "gen-sounds: sox is missing (Debian package sox; tools/install-deps.sh installs it)" >&2
  exit 1
fi

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/assets/resources/Sounds"}
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=22050
# Peak level of every clip in dBFS: clearly audible, leaves headroom when several overlap.
peak=-9

sx() { sox -R -q "$@"; }

# Raw material, each written at the working rate as mono float WAV.
#   tone NAME SECONDS WAVE FREQ [extra synth args...]
tone() {
  local name=$1 secs=$2 wave=$3 freq=$4
  shift 4
  sx -n -r "$rate" -c 1 -e floating-point -b 32 "$work/$name.wav" synth "$secs" "$wave" "$freq" "$@"
}
#   noise NAME SECONDS COLOUR
noise() { sx -n -r "$rate" -c 1 -e floating-point -b 32 "$work/$1.wav" synth "$2" "$3"; }
#   silence NAME SECONDS
silence() { sx -n -r "$rate" -c 1 -e floating-point -b 32 "$work/$1.wav" trim 0 "$2"; }
#   join NAME PART... : the parts one after another
join() {
  local name=$1
  shift
  local parts=()
  for p in "$@"; do parts+=("$work/$p.wav"); done
  sx "${parts[@]}" "$work/$name.wav"
}
#   mix NAME PART... : the parts on top of each other
mix() {
  local name=$1
  shift
  local parts=()
  for p in "$@"; do parts+=("$work/$p.wav"); done
  sx -m "${parts[@]}" "$work/$name.wav"
}

# Writes a finished clip: fades, normalises to the peak level, 16-bit mono at the rate.
#   finish CLIP-NAME SOURCE FADE-IN FADE-OUT [extra effects before the fades...]
finish() {
  local clip=$1 src=$2 fin=$3 fout=$4
  shift 4
  local tmp="$work/final.wav"
  sx "$work/$src.wav" -r "$rate" -c 1 -b 16 -e signed-integer "$tmp" "$@" \
    fade h "$fin" 0 "$fout" norm "$peak"
  # Replace only when the bytes differ, so an unchanged clip keeps its file as it was.
  if ! cmp -s "$tmp" "$out/$clip.wav"; then
    mv "$tmp" "$out/$clip.wav"
    echo "gen-sounds: wrote $clip.wav"
  fi
}

# --- board games ------------------------------------------------------------------------------

# A die rattling in a cup and coming to rest: short filtered noise knocks, closer and softer.
levels=(1.0 0.9 0.8 0.7 0.55 0.4)
for i in 1 2 3 4 5 6; do
  noise "raw$i" 0.035 brownnoise
  sx "$work/raw$i.wav" "$work/knock$i.wav" highpass 500 lowpass 3500 fade q 0.002 0 0.025 \
    vol "${levels[$((i - 1))]}"
done
silence gap1 0.07
silence gap2 0.05
silence gap3 0.04
silence gap4 0.09
silence gap5 0.03
join dice knock1 gap1 knock2 gap2 knock3 gap3 knock4 gap4 knock5 gap5 knock6 gap2
finish "Dice Roll SoundS" dice 0.003 0.03

# A token stepping onto a cell: a soft wooden tap.
tone tap 0.09 sine 880 sine 1320
finish "tapUS" tap 0.002 0.08

# A captured token or a snake: a quick falling hiss-and-tone.
tone bite 0.45 square 760:180
noise hiss 0.45 pinknoise
sx "$work/hiss.wav" "$work/hiss2.wav" highpass 2500 vol 0.25
mix biteMix bite hiss2
finish "snakeBite" biteMix 0.005 0.2 lowpass 2400

# End of the countdown: a bright two-note call.
tone start1 0.12 sine 784
tone start2 0.32 sine 1046.5
join startJoin start1 start2
finish "Start" startJoin 0.005 0.15

# A token reaching home (and climbing a ladder): a rising arpeggio.
tone h1 0.1 sine 523.25
tone h2 0.1 sine 659.25
tone h3 0.1 sine 783.99
tone h4 0.3 sine 1046.5
join homeJoin h1 h2 h3 h4
finish "Home" homeJoin 0.005 0.18

# The local player's turn: a gentle two-tone chime.
tone t1 0.15 sine 659.25
tone t2 0.25 sine 880
join turnJoin t1 t2
finish "MyTurn" turnJoin 0.005 0.15

# The last seconds of a turn: a tick and a softer tock, loopable. The loop is 0.9 s, and both
# ends are silent, so the seam between repeats is inaudible.
tone tick 0.02 sine 1800
tone tock 0.02 sine 1400
sx "$work/tock.wav" "$work/tock2.wav" vol 0.7
silence tickGap 0.43
join tickJoin tick tickGap tock2 tickGap
sx "$work/tickJoin.wav" "$work/tickLoop.wav" trim 0 0.9
finish "TickTickSound" tickLoop 0.001 0.001

# Countdown digits: three short beeps, lower to higher as the count runs down to the start.
tone three 0.18 sine 523.25
finish "Three" three 0.005 0.08
tone two 0.18 sine 587.33
finish "Two" two 0.005 0.08
tone one 0.18 sine 659.25
finish "One" one 0.005 0.08

# A token resting on a safe star: a high sparkle.
tone s1 0.07 sine 1318.5
tone s2 0.07 sine 1568
tone s3 0.25 sine 2093
join starJoin s1 s2 s3
finish "SafeOnStarSound" starJoin 0.003 0.18

# --- chess ------------------------------------------------------------------------------------

# Check: two firm beeps.
tone c1 0.1 triangle 740
silence cgap 0.06
tone c2 0.14 triangle 740
join checkJoin c1 cgap c2
finish "check" checkJoin 0.004 0.06

# Checkmate: a falling minor chord that settles.
tone m1 0.8 sine 440:392 sine 523.25:466.16 sine 659.25:587.33
finish "checkmate" m1 0.01 0.4

# A refused move: a short low buzz.
tone wrong 0.24 square 155
finish "WrongMove" wrong 0.005 0.08 lowpass 1200

# --- pool -------------------------------------------------------------------------------------

# Ball on ball: a hard, short click.
noise bh 0.06 whitenoise
tone bhTone 0.06 sine 2600
mix bhMix bh bhTone
finish "BallHit" bhMix 0.001 0.05 bandpass 2800 1.5q

# The cue tip on the cue ball: a duller click.
noise ch 0.05 pinknoise
tone chTone 0.05 sine 1200
mix chMix ch chTone
finish "CueHit" chMix 0.001 0.045 bandpass 1400 1.2q

# A ball against a cushion: a soft thud.
tone rail 0.12 sine 210:150
noise railN 0.12 brownnoise
sx "$work/railN.wav" "$work/railN2.wav" lowpass 600 vol 0.4
mix railMix rail railN2
finish "Rail" railMix 0.002 0.1

# A ball dropping into a pocket: a low knock and a short roll.
tone pk 0.3 sine 120:70
noise pkN 0.3 brownnoise
sx "$work/pkN.wav" "$work/pkN2.wav" lowpass 400 vol 0.5
mix pkMix pk pkN2
finish "Pocket" pkMix 0.002 0.22

echo "gen-sounds: clips are in $out"
