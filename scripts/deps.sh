#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build ccache g++ pkg-config python3
  libsdl2-dev libepoxy-dev libspng-dev libopenal-dev libvorbis-dev libfreetype-dev libharfbuzz-dev
  rapidjson-dev libpugixml-dev libluajit2-5.1-dev libpcre2-dev
  libvlc-dev vlc-plugin-base libboost-stacktrace-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
