#!/usr/bin/env bash
# Renders the game's icon (packaging/icons/roadfire.svg) to the PNG sizes the
# desktop's icon theme looks for. The PNGs are kept in the repository so the
# build needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../../packaging/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "roadfire-$size.png" roadfire.svg
done
