#!/usr/bin/env bash
# The race loop's cost against Bullet's bare stepSimulation, counted in
# instructions under callgrind, so the machine's load cannot move it.
#
#   bench/instructions.sh [--level N] [--cars N] [--seconds S] [--build DIR]
#
# Runs `roadfire --bench race` under callgrind with collection off from the
# start; the benchmark turns it on for its own loop only (a client request
# around the loop, on the loop's thread), so start-up, the scene build and the
# first frame are not counted. Prints per frame: every instruction of the loop,
# the game's frame alone (GameRun::frame), Bullet's stepSimulation inclusive,
# and the loop over stepSimulation beside its goal. Use an optimised build
# (Release or RelWithDebInfo).
#
# The default 60 s of race, as the timed figure runs, is 3600 frames: about
# 11 s on one core under callgrind. Other threads are never counted.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
level=1
cars=8
seconds=60
while [ $# -gt 0 ]; do
  case "$1" in
    --level) level=$2; shift 2 ;;
    --cars) cars=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--level N] [--cars N] [--seconds S] [--build DIR]" >&2; exit 2 ;;
  esac
done
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "instructions: valgrind is not installed (scripts/deps.sh installs it)" >&2
  exit 3
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$tmp/callgrind.out" \
     "$build/roadfire" --bench race --level "$level" --cars "$cars" --seconds "$seconds" \
     --data-dir "$tmp/data" --report "$tmp/race.json" >"$tmp/run.log" 2>&1; then
  cat "$tmp/run.log" >&2
  echo "instructions: the race under callgrind failed" >&2
  exit 1
fi
callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$tmp/callgrind.out" >"$tmp/annotate.txt"

python3 - "$tmp/annotate.txt" "$tmp/race.json" "$level" "$cars" <<'EOF'
import json, re, sys
annotate, report, level, cars = sys.argv[1:]
frames = json.load(open(report))["frames"]
total = step = game_frame = None
for line in open(annotate):
    m = re.match(r"\s*([\d,]+)\s+(?:\([^)]*\)\s+)?(.*)$", line)
    if not m:
        continue
    count, what = int(m.group(1).replace(",", "")), m.group(2)
    if what.startswith("PROGRAM TOTALS"):
        total = count
    elif step is None and re.search(r"\bbtDiscreteDynamicsWorld::stepSimulation\(", what):
        step = count
    elif game_frame is None and re.search(r"\brf::GameRun::frame\(double\)", what):
        game_frame = count
if not total or not step or not frames:
    sys.exit(f"instructions: nothing counted (total {total}, stepSimulation {step}, {frames} frames); "
             "was roadfire built with valgrind's headers present?")
ratio = total / step
print(f"instructions: level {level}, {cars} cars, {frames} frames counted (start-up, scene build and first frame left out)")
print(f"  race loop, per frame              {total / frames / 1e3:10.1f} k")
if game_frame:
    print(f"    of it the game's frame          {game_frame / frames / 1e3:10.1f} k")
print(f"  bare stepSimulation, per frame    {step / frames / 1e3:10.1f} k")
print(f"race loop / bare stepSimulation in instructions: {ratio:.3f}x (goal <= 2.0x) "
      f"{'met' if ratio <= 2.0 else 'MISSED'}")
EOF
