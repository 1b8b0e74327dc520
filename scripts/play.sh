#!/usr/bin/env bash
# Builds the game and starts it: in a window when a display is there, else
# the headless demo (the autopilot plays and the run report is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target roadfire -j"$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/roadfire "$@"
else
  echo "No display found: running the headless demo."
  exec ./build/roadfire --headless --seconds 30 --report - "$@"
fi
