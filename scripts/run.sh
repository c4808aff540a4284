#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample game folder and starts the game in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
build/bin/make_sample_data sample
cd sample
exec ../build/bin/game
