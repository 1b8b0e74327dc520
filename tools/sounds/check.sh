#!/usr/bin/env bash
# Lists every generated sound with its length, peak and loudness, and fails
# when one is silent, too quiet to use, clipped, holds a flat or DC-only
# stretch (measure.py), or a loop has the wrong length, falls silent or
# comes round with a seam. Usage: tools/sounds/check.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
dir="$here/../../assets/sounds"

# Exact loop lengths in samples at 48 kHz (a loop of the wrong length drifts
# against the tempo or clicks).
declare -A loop_samples=(
  [music_menu.ogg]=1440000 [music_race.ogg]=1280000 [music_race_alarm.ogg]=1280000
  [engine_loop.ogg]=48000 [skid_loop.ogg]=96000
)

# Loops whose bars repeat: BAR_SAMPLES A B, bar A (from 0) must sound like
# bar B. The alarm loop plays the same music in its first and ninth bars, so
# a seam (a step, or a compressor catching up at the start) shows there.
declare -A same_bars=(
  [music_race_alarm.ogg]="80000 0 8"
)

raw=$(mktemp)
trap 'rm -f "$raw"' EXIT

fail=0 total=0 count=0
printf '%-32s %8s %7s %7s %7s\n' file seconds peak rms rate
for f in "$dir"/*.ogg "$dir"/*.wav; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  stats=$(sox "$f" -n stat 2>&1)
  peak=$(awk '/Maximum amplitude/ {a=$3} /Minimum amplitude/ {b=-$3} END {print (a > b ? a : b)}' <<<"$stats")
  rms=$(awk '/RMS +amplitude/ {print $3}' <<<"$stats")
  secs=$(soxi -D "$f")
  samples=$(soxi -s "$f")
  rate=$(soxi -r "$f")
  printf '%-32s %8.3f %7.3f %7.4f %7s\n' "$name" "$secs" "$peak" "$rms" "$rate"
  problem=""
  awk -v p="$peak" 'BEGIN { exit !(p < 0.1) }' && problem="peak below 0.1 (silent or nearly)"
  awk -v r="$rms" 'BEGIN { exit !(r < 0.005) }' && problem="RMS below 0.005"
  awk -v p="$peak" 'BEGIN { exit !(p > 1.0) }' && problem="clipped"
  [ "$rate" = 48000 ] || problem="rate $rate, not 48000"
  if [ -n "${loop_samples[$name]:-}" ] && [ "$samples" != "${loop_samples[$name]}" ]; then
    problem="loop is $samples samples, wants ${loop_samples[$name]}"
  fi
  sox "$f" -t raw -e floating-point -b 32 -c 1 "$raw" remix -
  measure=("$raw")
  [ -n "${loop_samples[$name]:-}" ] && measure+=(--loop)
  [ -n "${same_bars[$name]:-}" ] && measure+=(--same-bars ${same_bars[$name]})
  found=$(python3 "$here/measure.py" "${measure[@]}") || problem="$found"
  case "$name" in
    voice_*) awk -v s="$secs" 'BEGIN { exit !(s < 0.3 || s > 4.0) }' && problem="voice line of $secs s (empty or runaway speech)" ;;
  esac
  if [ -n "$problem" ]; then echo "  FAIL $name: $problem" >&2; fail=1; fi
  total=$((total + $(stat -c %s "$f")))
  count=$((count + 1))
done
echo "$count files, $((total / 1024)) KiB"
if ((total > 8 * 1024 * 1024)); then echo "  FAIL total size above 8 MiB" >&2; fail=1; fi
exit $fail
