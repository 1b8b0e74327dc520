#!/usr/bin/env bash
# Builds everything and runs every test (window tests under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
jobs=$(nproc)
# The memory soak is a gate with a figure (scripts/gates.sh), run on its own:
# it measures the whole process and is not a unit test of one behaviour.
exclude='^Soak\.'
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$build" --output-on-failure -j"$jobs" -E "$exclude"
else
  ctest --test-dir "$build" --output-on-failure -j"$jobs" -E "$exclude"
fi
