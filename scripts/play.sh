#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is there, else
# the headless demo: the player bot plays from the start-up scene (it answers
# the consent dialog) until it has won a race, then a summary of the race and
# the run report are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target roadfire -j"$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/roadfire "$@"
else
  echo "No display found: running the headless demo."
  exec ./build/roadfire --headless --autoplay --autoplay-levels 1 --summary --report - "$@"
fi
