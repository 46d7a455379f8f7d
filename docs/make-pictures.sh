#!/usr/bin/env bash
# Makes the README's pictures: the help screen's three examples, drawn by the headless
# program and shown at the 4:3 shape of the original display (ImageMagick's nearest-
# neighbour -sample keeps the pixels crisp).
# Usage: docs/make-pictures.sh [path to zerlo]
set -euo pipefail
docs="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zerlo="${1:-$docs/../build/release/zerlo}"
draw() {
  local name="$1" coefficients="$2"
  "$zerlo" --headless --type " $coefficients
" --screenshot "$docs/$name-640x200.png"
  convert "$docs/$name-640x200.png" -sample 640x480\! "$docs/$name.png"
  rm "$docs/$name-640x200.png"
}
draw parabola 1,0,0,0,-1,0
draw ellipse 0.2,0,4,0,0,-1
draw hyperbola 0,1,0,0,0,0,1
