#!/usr/bin/env bash
# Sets up a fresh machine, builds morvex and starts it on its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${MORVEX_RUN_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_TESTS=OFF
cmake --build "$build"
exec "$build/bin/morvex" "$@"
