#!/usr/bin/env bash
# Makes a gallery of generated sample photos with tovi-cli and says where it went.
# Usage: scripts/sample-gallery.sh [WORK_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh tovi-cli tovi-samples
build=${BUILD_DIR:-build}
work=${1:-$(mktemp -d /tmp/tovi-demo.XXXXXX)}
mkdir -p "$work/photos" "$work/gallery"
"$build/tools/tovi-samples" "$work/photos"
"$build/cli/tovi-cli" --title "Tovi sample gallery" --yes "$work/photos" "$work/gallery"
echo
echo "The gallery is in $work/gallery (open $work/gallery/index.html in a browser)."
