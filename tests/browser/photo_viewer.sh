#!/usr/bin/env bash
# Makes a modern gallery of two index pages with the photo viewer, then checks the viewer
# in headless Chromium (check-viewer.mjs).
# Usage: photo_viewer.sh TOVI_CLI TOVI_SAMPLES [--screenshots DIR]
# Exits 77 (skipped) when Chromium, Node.js or the npm packages are missing:
# scripts/setup-pages-check.sh installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
samples=$2
shift 2

chromium=${CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ] || ! command -v node >/dev/null || [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "SKIPPED: the viewer check needs Chromium, Node.js and the npm packages of tests/browser;" \
    "scripts/setup-pages-check.sh installs them."
  exit 77
fi

work=$(mktemp -d /tmp/tovi-viewer.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/gallery"
"$samples" "$work/photos" >/dev/null
printf "sunset.jpg\tThe sun sets over the bay\n" >"$work/comments.txt"
"$cli" --page-style modern --title "Summer by the sea" --columns 3 --rows 1 \
  --comments "$work/comments.txt" --yes "$work/photos" "$work/gallery" >"$work/log.txt"

CHROMIUM=$chromium node "$here/check-viewer.mjs" "$work/gallery" "$@"
