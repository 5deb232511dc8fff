#!/usr/bin/env bash
# Builds tovi-cli and remakes the screenshots of the modern pages in docs/ (or the folder
# given): an index page and a picture page at 390 and 1280 pixels wide, light and dark,
# the photo viewer open at both widths, and a library of albums in both styles.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
scripts/build.sh tovi-cli tovi-samples
scripts/setup-pages-check.sh
build=${BUILD_DIR:-build}
mkdir -p "$out"
tests/browser/modern_pages.sh "$build/cli/tovi-cli" "$build/tools/tovi-samples" --screenshots "$(cd "$out" && pwd)"
tests/browser/photo_viewer.sh "$build/cli/tovi-cli" "$build/tools/tovi-samples" --screenshots "$(cd "$out" && pwd)"
tests/browser/album_pages.sh "$build/cli/tovi-cli" "$build/tools/tovi-samples" --screenshots "$(cd "$out" && pwd)"
ls "$out"/pages-*.png "$out"/albums-*.png
