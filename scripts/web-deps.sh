#!/usr/bin/env bash
# The web build's tools and libraries.
#
# Installs Debian's Emscripten (and Chromium and node's acorn for the browser
# test), then builds the libraries the game links from Debian's own source
# packages with emcc, into a cache folder:
#   $WEB_CACHE (default .cache/web)/
#     apt/        a private deb-src list and its index (the system's apt set-up is untouched)
#     src/        the fetched .dsc, tarballs and unpacked trees
#     sysroot/    include/ and lib/ of the built libraries
# Sources come through apt from the Debian archive; apt checks the index
# against the archive keyring and the .dsc against the index, dpkg-source
# checks every tarball against the .dsc. A library already in the sysroot
# (its stamp matches the source version) is not built again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cache=${WEB_CACHE:-$root/.cache/web}
jobs=${WEB_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

packages=(emscripten node-acorn chromium dpkg-dev xz-utils tcl gcc make cmake ninja-build python3
  libstb-dev libglm-dev nlohmann-json3-dev fonts-dejavu-core fonts-noto-core)
# The browser test's puppeteer-core runs on the machine's node; Debian's if there is none.
command -v node >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# shellcheck source=web-env.sh
source scripts/web-env.sh

sysroot=$cache/sysroot
mkdir -p "$cache/apt/lists/partial" "$cache/src" "$sysroot/include" "$sysroot/lib"

# --- sources, through apt ----------------------------------------------------
cat >"$cache/apt/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$cache/apt"
  -o "Dir::State::Lists=$cache/apt/lists" -o Debug::NoLocking=1)

index_fresh() { [ -n "$(find "$cache/apt/lists" -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; }
index_fresh || apt-get "${apt_opts[@]}" -q update

# fetch PKG : prints the unpacked source folder. The fetch and the unpack are
# done once per version; dpkg-source refuses a tarball that does not match.
fetch() {
  local pkg=$1 dsc dir
  dsc=$(ls "$cache/src/${pkg}_"*.dsc 2>/dev/null | head -1 || true)
  if [ -z "$dsc" ]; then
    (cd "$cache/src" && apt-get "${apt_opts[@]}" -q --download-only source "$pkg" >&2)
    dsc=$(ls "$cache/src/${pkg}_"*.dsc | head -1)
  fi
  dir=$cache/src/$pkg
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    (cd "$cache/src" && dpkg-source -x "$dsc" "$dir" >&2)
    basename "$dsc" >"$dir/.unpacked"
  fi
  echo "$dir"
}
# built NAME DIR : true when NAME is in the sysroot from this source version.
built() { [ -f "$sysroot/.$1" ] && cmp -s "$sysroot/.$1" "$2/.unpacked"; }
stamp() { cp "$2/.unpacked" "$sysroot/.$1"; echo "web-deps: $1 built ($(cat "$2/.unpacked"))"; }
timed() { local t=$SECONDS; "$@"; echo "web-deps: $1 took $((SECONDS - t)) s"; }

cflags="-O2"

build_zlib() {
  local s; s=$(fetch zlib)
  built zlib "$s" && return
  local b=$cache/build/zlib; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do emcc $cflags -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$s/$f.c" -o "$f.o" & done; wait)
  emar rcs "$sysroot/lib/libz.a" "$b"/*.o
  cp "$s/zlib.h" "$s/zconf.h" "$sysroot/include/"
  stamp zlib "$s"
}

build_sqlite() {
  local s; s=$(fetch sqlite3)
  built sqlite3 "$s" && return
  local b=$cache/build/sqlite3; rm -rf "$b"; mkdir -p "$b"
  # The source package has no amalgamation: the native tools make it.
  (cd "$b" && "$s/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
    -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$sysroot/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$s/src/sqlite3ext.h" "$sysroot/include/" 2>/dev/null || cp "$b/sqlite3.h" "$sysroot/include/"
  stamp sqlite3 "$s"
}

build_fribidi() {
  local s; s=$(fetch fribidi)
  built fribidi "$s" && return
  local b=$cache/build/fribidi; rm -rf "$b"; cp -a "$s" "$b"
  # The unpacked tree is complete: the autotools are not run again.
  local keep=(ACLOCAL=true AUTOCONF=true AUTOMAKE=true AUTOHEADER=true)
  (cd "$b" && emconfigure ./configure --disable-shared --enable-static --prefix="$sysroot" \
      CFLAGS="$cflags" >/dev/null && emmake make "${keep[@]}" -j"$jobs" -C lib >/dev/null &&
    emmake make "${keep[@]}" -C lib install >/dev/null)
  stamp fribidi "$s"
}

build_pugixml() {
  local s; s=$(fetch pugixml)
  built pugixml "$s" && return
  local b=$cache/build/pugixml; rm -rf "$b"; mkdir -p "$b"
  em++ $cflags -fexceptions -c "$s/src/pugixml.cpp" -o "$b/pugixml.o"
  emar rcs "$sysroot/lib/libpugixml.a" "$b/pugixml.o"
  cp "$s/src/pugixml.hpp" "$s/src/pugiconfig.hpp" "$sysroot/include/"
  stamp pugixml "$s"
}

build_bullet() {
  local s; s=$(fetch bullet)
  built bullet "$s" && return
  local b=$cache/build/bullet; rm -rf "$b"
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_OPENVR=OFF >/dev/null
  cmake --build "$b" -j"$jobs" --target LinearMath BulletCollision BulletDynamics >/dev/null
  find "$b" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' |
    xargs -I{} cp {} "$sysroot/lib/"
  mkdir -p "$sysroot/include/bullet"
  (cd "$s/src" && find . -name '*.h' -exec install -D -m644 {} "$sysroot/include/bullet/{}" \;)
  stamp bullet "$s"
}

build_sdl2() {
  local s; s=$(fetch libsdl2)
  built sdl2 "$s" && return
  local b=$cache/build/sdl2; rm -rf "$b"
  # No threads: the web build runs everything on the browser's main thread.
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$b" -j"$jobs" >/dev/null
  cmake --install "$b" >/dev/null
  stamp sdl2 "$s"
}

# Header-only libraries and the stb sources come from the Debian -dev packages.
for d in stb glm nlohmann; do
  [ -e "$sysroot/include/$d" ] || ln -s "/usr/include/$d" "$sysroot/include/$d"
done

t0=$SECONDS
timed build_zlib
timed build_sqlite
timed build_fribidi
timed build_pugixml
timed build_bullet
timed build_sdl2
echo "web-deps: done in $((SECONDS - t0)) s on $jobs jobs; sysroot $sysroot"
