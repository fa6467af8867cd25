#!/usr/bin/env bash
# Draws the chess piece pictures (assets/resources/Sprites/Chess) from the DejaVu Sans chess
# glyphs: each piece filled white with a dark outline, so the board tints white pieces as they
# are and black pieces to black. Needs ImageMagick and fonts-dejavu-core; the pictures are
# kept in the repository, so a build does not need either.
set -euo pipefail
cd "$(dirname "$0")/.."
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
out=assets/resources/Sprites/Chess
mkdir -p "$out"
piece() {  # name glyph
  convert -size 192x192 xc:none -font "$font" -pointsize 150 -gravity center \
    -fill white -stroke '#1E1E1E' -strokewidth 10 -annotate +0+4 "$2" \
    -stroke none -fill white -annotate +0+4 "$2" "PNG32:$out/$1.png"
}
piece King '♚'
piece Queen '♛'
piece Rook '♜'
piece Bishop '♝'
piece Knight '♞'
piece Pawn '♟'
# The countdown's picture: a knight on a light square.
convert -size 256x256 xc:none -fill '#EEEED2' -draw 'roundrectangle 8,8 248,248 40,40' \
  -font "$font" -pointsize 200 -gravity center -fill '#769656' -stroke '#1E1E1E' \
  -strokewidth 8 -annotate +0+6 '♞' -stroke none -fill '#769656' -annotate +0+6 '♞' \
  "PNG32:$out/Game.png"
# The mark on an empty target square: a soft dark dot.
convert -size 96x96 xc:none -fill 'rgba(0,0,0,0.28)' -draw 'circle 48,48 48,18' "PNG32:$out/Move.png"
