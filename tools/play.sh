#!/usr/bin/env bash
# Installs what is missing, builds Murkhaven and starts the game from the data tree.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURKHAVEN_TESTS=OFF -DMURKHAVEN_BENCH=OFF
cmake --build build -j "$(nproc)"

if [ -x build/bin/Murkhaven ]; then
  exec build/bin/Murkhaven
fi
echo "Everything that exists so far is built; the game program itself is not built yet."
