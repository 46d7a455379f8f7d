#!/usr/bin/env bash
# Makes the README's pictures with the program itself: the ellipse traced as a fast 386
# drew it, as an animated GIF, and the help screen's three examples, each as the display
# shows it (--picture seen). The page's picture, docs/browser-page.png, is
# tests/browser/page_picture.mjs's.
# Usage: docs/make-pictures.sh [path to zerlo]
set -euo pipefail
docs="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zerlo="${1:-$docs/../build/release/zerlo}"
"$zerlo" --headless --pace 386 --picture seen --type ' 0.2,0,4,0,0,-1
' --record "$docs/ellipse-trace.gif"
draw() {
  local name="$1" coefficients="$2"
  "$zerlo" --headless --picture seen --type " $coefficients
" --screenshot "$docs/$name.png"
}
draw parabola 1,0,0,0,-1,0
draw ellipse 0.2,0,4,0,0,-1
draw hyperbola 0,1,0,0,0,0,1
