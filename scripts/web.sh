#!/usr/bin/env bash
# The game in a browser.
#   bash scripts/web.sh          builds build-web/roadfire.html (+ .js, .wasm, .data)
#   bash scripts/web.sh serve    serves build-web/ on 127.0.0.1:8080 (HOST, PORT to change;
#                                HOST=0.0.0.0 lets a phone on the local network in)
#   bash scripts/web.sh test     builds, then plays it in headless Chromium (tests/web/)
# The libraries come from Debian's source packages, built once into .cache/web
# (or WEB_CACHE) by scripts/web-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-web
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

build() {
  bash scripts/web-deps.sh
  source scripts/web-env.sh
  local t=$SECONDS
  emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DROADFIRE_TESTS=OFF -DROADFIRE_BENCH=OFF -DWEB_SYSROOT="${WEB_CACHE:-$PWD/.cache/web}/sysroot" >/dev/null
  cmake --build "$out/cmake" --target roadfire -j"$jobs"
  cp web/shell.html "$out/roadfire.html"
  for f in roadfire.js roadfire.wasm roadfire.data; do cp "$out/cmake/$f" "$out/$f"; done
  echo "web: built in $((SECONDS - t)) s on $jobs jobs"
  python3 tools/web/sizes.py "$out"
}

case "${1:-build}" in
  build) build ;;
  serve)
    [ -f "$out/roadfire.html" ] || build
    exec python3 tools/web/serve.py "$out" ;;
  test)
    build
    bash tests/web/run.sh "$out" ;;
  *) echo "usage: $0 [build|serve|test]" >&2; exit 2 ;;
esac
