#!/usr/bin/env bash
# Rebuilds every sound of the game in assets/sounds/ from espeak-ng and sox
# alone: effects and jingles (effects.sh), voice lines (voices.sh) and the
# music loops (music.sh); then checks the results (check.sh).
# Usage: tools/sounds/generate.sh [effects|voices|music]...   (default: all)
set -euo pipefail
shopt -s inherit_errexit

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
dest_dir="$root/assets/sounds"

for tool in sox espeak-ng soxi; do
  command -v "$tool" >/dev/null || { echo "generate.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

# KEEP_WORK=1 keeps the intermediate files (stems, raw layers) for inspection.
work=$(mktemp -d)
if [ "${KEEP_WORK:-0}" = 1 ]; then echo "work files in $work"; else trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$dest_dir"

# shellcheck source=lib.sh
source "$here/lib.sh"

parts=("$@")
((${#parts[@]})) || parts=(effects voices music)
# The music reuses instruments defined with the effects.
for p in "${parts[@]}"; do
  case "$p" in
    effects|voices) ;;
    music) [[ " ${parts[*]} " == *" effects "* ]] || { echo "music needs effects: run 'effects music'" >&2; exit 1; } ;;
    *) echo "generate.sh: unknown part '$p'" >&2; exit 1 ;;
  esac
done

for p in "${parts[@]}"; do
  echo "== $p"
  # shellcheck source=/dev/null
  source "$here/$p.sh"
done

"$here/check.sh"
