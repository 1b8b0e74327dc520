#!/usr/bin/env bash
# The Debian package as a player gets it: built with cpack, unpacked into a
# scratch root with dpkg -x, and started from an unrelated folder with no
# variable pointing back at the checkout. It must play and win a race, say
# its version, carry a valid desktop entry and its icons, and, with its data
# folder gone, stop with one line and status 2 instead of reaching for the
# source tree (which is still on this machine).
#
# installed_game.sh CPACK BUILD_DIR VERSION COMMIT
set -euo pipefail
cpack=$1 build=$2 version=$3 commit=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not make the package"; }
deb=$(ls "$work"/pkg/roadfire_"$version"_*.deb)

# Found by dpkg-shlibdeps (the SDL library) and named by hand (what the game opens at run time).
depends=$(dpkg-deb --field "$deb" Depends)
for need in libsdl2-2.0-0 libbullet fonts-dejavu-core fonts-noto-core libgl1; do
  [[ $depends == *"$need"* ]] || fail "the package does not depend on $need: $depends"
done

dpkg -x "$deb" "$work/root"
usr=$work/root/usr
[ -x "$usr/games/roadfire" ] || fail "no usr/games/roadfire in the package"
desktop-file-validate "$usr/share/applications/roadfire.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=/usr/games/roadfire' "$usr/share/applications/roadfire.desktop" ||
  fail "the desktop entry does not start /usr/games/roadfire"
for size in 16 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/roadfire.png
  python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24)
sys.exit(d[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", d[16:24]) != (int(sys.argv[2]),) * 2)' \
    "$icon" "$size" 2>/dev/null || fail "no $size px PNG icon"
done

# Nothing of the checkout's: no variable, another folder, a home of its own.
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
game() { env -u RF_ASSETS -u RF_SOURCE_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" \
  XDG_DATA_HOME="$work/home/.local/share" "$usr/games/roadfire" "$@"; }

said=$(game --version)
[ "$said" = "roadfire $version (commit $commit)" ] || fail "--version said '$said'"

game --headless --autoplay --autoplay-levels 1 --report "$work/report.json" >"$work/race.log" 2>&1 ||
  { tail -20 "$work/race.log"; fail "the installed game's race run failed"; }
python3 - "$work/report.json" <<'PY' || fail "the installed game did not win its race"
import json, sys
d = json.load(open(sys.argv[1]))
race = d.get("race", {})
print("installed game: scenes", d["scenes"], "outcome", race.get("outcome"), "in", round(race.get("race_seconds", 0), 1), "s")
sys.exit(0 if race.get("outcome") == "won" and d["autopilot"]["wins"] >= 1 and "main_menu" in d["scenes"] else 1)
PY

mv "$usr/share/games/roadfire" "$work/data-moved"
set +e
game --headless --frames 1 >"$work/missing.out" 2>"$work/missing.err"
rc=$?
set -e
[ "$rc" = 2 ] || fail "without its data folder the game exited with $rc, not 2"
[ "$(wc -l <"$work/missing.err")" = 1 ] || { cat "$work/missing.err"; fail "not one line about the missing data"; }
grep -q "$usr/share/games/roadfire" "$work/missing.err" || fail "the error does not name where it looked"
echo "missing data: $(cat "$work/missing.err")"
[ "$(game --version)" = "$said" ] || fail "--version needs the data folder"

# RF_ASSETS still wins over the install layout.
RF_ASSETS="$work/data-moved" "$usr/games/roadfire" --headless --frames 1 --data-dir "$work/home/d" >/dev/null 2>&1 ||
  fail "RF_ASSETS pointing at the data did not run"
echo "package test passed: $(basename "$deb")"
