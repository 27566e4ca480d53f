#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_BUILD_TESTS=OFF -DBM_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/source/Brightmorrow "$@"
