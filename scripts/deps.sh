#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing
# (with --content: those of the content generators instead; with --fuzz: clang and
# libFuzzer for scripts/fuzz.sh).
set -euo pipefail
PACKAGES=(
  cmake ninja-build ccache g++ pkg-config python3
  libsdl2-dev libepoxy-dev libspng-dev libopenal-dev libvorbis-dev libfreetype-dev libharfbuzz-dev
  rapidjson-dev libpugixml-dev libluajit2-5.1-dev libpcre2-dev
  libvlc-dev vlc-plugin-base libboost-stacktrace-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libx11-dev libxcomposite-dev
  # The X core fonts: with them a message box opens under the virtual X server, as on a
  # desktop, so a test that would wait on one is caught instead of passing by luck.
  xfonts-base
  zenity xdotool
)
# Only the content generators (tools/content/make_all.sh, which passes --content) need these;
# the game's build and tests use the generated files committed under assets/.
CONTENT_PACKAGES=(
  python3 python3-pil python3-numpy python3-fonttools vorbis-tools ffmpeg
  fonts-dejavu-core fonts-liberation fonts-freefont-otf
)
# scripts/fuzz.sh builds with clang; libclang-rt-14-dev holds libFuzzer and the sanitizer
# runtimes of Debian's clang 14, and llvm's llvm-symbolizer names the lines of a finding.
FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
if [ "${1:-}" = "--content" ]; then PACKAGES=("${CONTENT_PACKAGES[@]}"); fi
if [ "${1:-}" = "--fuzz" ]; then PACKAGES=("${FUZZ_PACKAGES[@]}"); fi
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
