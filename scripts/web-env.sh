# Sourced by the web scripts: what Debian's Emscripten needs to run here.
# emcc's node helpers are Debian's (acorn); the machine's node may not be.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Lets node run emcc's own output (autotools configure runs the programs it builds).
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
# Debian's cache is read-only: a tool that insists on writing gets a copy.
if [ -z "${EM_CACHE:-}" ]; then
  export EM_CACHE=${WEB_CACHE:-$PWD/.cache/web}/emcache
  if [ ! -d "$EM_CACHE" ] && [ -d /usr/share/emscripten/cache ]; then
    mkdir -p "$(dirname "$EM_CACHE")"
    cp -r /usr/share/emscripten/cache "$EM_CACHE"
  fi
fi
