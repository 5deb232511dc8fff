#!/usr/bin/env bash
# Builds the window program and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'TEXT'
The Tovi window needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set.
Without one you can
  scripts/screenshot.sh       see the window: it starts it on a virtual screen and saves docs/window.png
  scripts/sample-gallery.sh   make a gallery of sample photos with tovi-cli, the command-line program
TEXT
  exit 1
fi
# The overlay text's default font, Arial, is drawn in its metric twin Liberation Sans.
scripts/setup.sh fonts-liberation2
scripts/build.sh tovi
build=${BUILD_DIR:-build}
exec "$build/ui/tovi"
