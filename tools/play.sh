#!/usr/bin/env bash
# Installs what is missing, builds Murkhaven and starts the game from the data tree.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURKHAVEN_TESTS=OFF -DMURKHAVEN_BENCH=OFF
cmake --build build -j "$(nproc)"

# The game reads and writes its data relative to the repository root.
exec build/bin/Murkhaven
