#!/usr/bin/env bash
# Prints the window as a screen reader sees it (its AT-SPI tree) and fails when a
# control has no name or shares one. Runs on a virtual X screen with its own session bus.
# Usage: scripts/accessibility.sh [TOVI]   (builds build/ui/tovi when none is given)
# Debian's own Python: python3-pyatspi installs there, not into other Pythons on the PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  scripts/setup.sh --tests
  scripts/build.sh tovi
  set -- "${BUILD_DIR:-build}/ui/tovi"
fi
# xvfb-run may hand over before the screen takes connections: wait for it first.
exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x800x24" sh -c '
  for i in $(seq 300); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  exec dbus-run-session -- /usr/bin/python3 scripts/atspi-tree.py "$1"' sh "$1"
