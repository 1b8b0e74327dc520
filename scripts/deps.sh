#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its tools need.
# Does nothing when all of them are present; uses sudo when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libgl1-mesa-dri libegl-mesa0 libgl-dev xvfb xauth
  libstb-dev fonts-dejavu-core fonts-noto-core
  libbullet-dev libsqlite3-dev zlib1g-dev libcurl4-openssl-dev libcpp-httplib-dev
  libfribidi-dev libpugixml-dev libimgui-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libepoxy-dev
  clang-14 libclang-rt-14-dev python3
  espeak-ng sox
  linux-perf valgrind
  dpkg-dev desktop-file-utils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
