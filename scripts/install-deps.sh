#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Idempotent: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config ccache
  # codecs
  zlib1g-dev liblzma-dev
  # text conversion is glibc's iconv (no package needed)
  # window, input, GL (Mesa llvmpipe serves headless)
  libsdl2-dev libx11-dev libxtst-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  # images
  libstb-dev
  # sound: OpenAL Soft (wave and null outputs serve headless), libsndfile for WAV, Ogg Vorbis, FLAC
  libopenal-dev libsndfile1-dev
  # fonts
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  # XML, JSON, Boost
  libtinyxml-dev libjsoncpp-dev libboost-dev libboost-system-dev libboost-thread-dev libboost-date-time-dev
  # Lua 5.1, linked as its C++ build
  liblua5.1-0-dev
  # tests, benchmarks, fuzzing
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang lld
  # the downloader's test server and benchmark baseline
  nginx curl
  # the launcher: its dialogs, and the virtual display and tools its tests use
  libgtk-3-dev xvfb xauth desktop-file-utils x11-utils
  # the launcher's downloads and its web game list
  libcurl4-openssl-dev libwebkit2gtk-4.1-dev
  # code format: the major version is pinned, formats differ between versions
  clang-format-14
)

# One question to the package database for all of them: a package it does
# not know is missing too.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2> /dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
