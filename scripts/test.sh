#!/usr/bin/env bash
# Sets up a fresh machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${MORVEX_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEX_SANITIZE=ON -DMORVEX_TESTS=ON
cmake --build "$build"
# Every test runs once: a test that fails fails the run. A test that skips part of its
# work (an outside tool missing, say) shows as skipped in the summary.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
