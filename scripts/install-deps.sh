#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does nothing when all are there.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libsdl2-dev libgl1-mesa-dev libopenal-dev libvorbis-dev libmpv-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libstb-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool sox vorbis-tools imagemagick
    fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
