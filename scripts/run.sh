#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the game, the launcher and the sample-data tool),
# writes the sample game folder, puts the game and the launcher in it and starts the game through
# the launcher. ZEL_JOBS sets the build parallelism (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${ZEL_JOBS:-$(nproc)}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target game launcher make_sample_data
build/bin/make_sample_data sample
# The launcher starts the game that lies beside it, in that folder: both belong in the game folder.
# Copies, not links: the launcher finds its folder through its own file, which a link would leave
# in build/bin.
cp -f build/bin/game build/bin/launcher sample/
exec sample/launcher
