#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; does nothing when all are there.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libsdl2-dev libx11-dev libgl1-mesa-dev libopenal-dev libvorbis-dev libmpv-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libstb-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth xdotool sox vorbis-tools imagemagick
    fonts-dejavu-core
    # The X server's fonts: without them a message box cannot be shown, and its text only goes to
    # standard error.
    xfonts-base
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Runs apt-get. Another install may hold one of its locks for a while: wait for it, up to ten
# minutes, instead of failing at once. dpkg's lock is waited for by apt-get itself; the package
# lists' lock is not, so a run that failed on a lock is tried again.
apt_get() {
    local deadline=$((SECONDS + 600)) log
    log=$(mktemp)
    until "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1 | tee "$log"; do
        if ! grep -q 'Could not get lock' "$log" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$log"
            return 1
        fi
        echo "== another install holds the package lock; trying again in 10 s"
        sleep 10
    done
    rm -f "$log"
}

if [ ${#missing[@]} -gt 0 ]; then
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
