#!/usr/bin/env bash
# The browser test: serves the web build on 127.0.0.1 and plays it in
# headless Chromium (browser_test.cjs). Screenshots and the page's log go to
# OUT_DIR/browser-test.  bash tests/web/run.sh [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "${1:-build-web}" && pwd)
# puppeteer-core drives Debian's Chromium; it never fetches a browser of its own.
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
port=${WEB_TEST_PORT:-$((20000 + RANDOM % 20000))}
PORT=$port WEB_SERVE_QUIET=1 PROMO_ROOT="$here/../../assets/promo/server" python3 "$here/../../tools/web/serve.py" "$out" >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q serving "$out/serve.log" 2>/dev/null && break
  sleep 0.1
done
rm -rf "$out/browser-test"
node "$here/browser_test.cjs" "http://127.0.0.1:$port/roadfire.html" "$out/browser-test"
