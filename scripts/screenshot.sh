#!/usr/bin/env bash
# Builds tovi and remakes docs/window.png (or the file given): the window on a virtual
# screen over generated sample photos.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/window.png}
scripts/setup.sh --tests   # Xvfb and ImageMagick
scripts/build.sh tovi tovi-samples
build=${BUILD_DIR:-build}
mkdir -p "$(dirname "$out")"
size=$(scripts/capture-window.sh "$build/ui/tovi" "$build/tools/tovi-samples" "$out")
echo "Saved the $size window in $out"
