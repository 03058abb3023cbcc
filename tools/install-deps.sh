#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing; used by ./play, ./test and ./bench.
# Usage: tools/install-deps.sh [test]   ("test" adds the test and fuzzing tools)
set -euo pipefail

packages=(build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  zlib1g-dev liblzma-dev libpng-dev libfreetype-dev fonts-dejavu-core fonts-wqy-microhei libstb-dev
  libavcodec-dev libavformat-dev libswscale-dev libvorbis-dev espeak-ng libssl-dev)
if [ "${1:-}" = "test" ]; then
  # sox: an independent IMA ADPCM decoder that the WAV decoder's test compares with; openssl: the
  # secure connection's tests make their certificates with it; lld: the test and fuzz builds' linker.
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev sox openssl lld)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
