#!/usr/bin/env bash
# Configures and builds Tovi into build/ (set BUILD_DIR to build elsewhere).
# With target names, builds only those: scripts/build.sh tovi tovi-cli
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
