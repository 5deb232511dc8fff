#!/usr/bin/env bash
# Starts tovi on a virtual X screen over sample photos in a temporary home folder,
# captures its window into a PNG and ends it. Prints the window's size as WxH.
# Fails when no window titled exactly "Tovi - Vandrel" is mapped in time.
# Usage: scripts/capture-window.sh TOVI TOVI_SAMPLES OUT.png
set -euo pipefail
title="Tovi - Vandrel"
limit=${TOVI_START_TIMEOUT:-30}   # seconds

if [ "${1:-}" != --on-screen ]; then
  if [ $# -ne 3 ]; then
    echo "usage: $0 TOVI TOVI_SAMPLES OUT.png" >&2
    exit 2
  fi
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$(realpath "$0")" --on-screen \
    "$(realpath "$1")" "$(realpath "$2")" "$(realpath -m "$3")"
fi
tovi=$2 samples=$3 out=$4

# A home folder of its own: the folder tree opens on the samples, and nothing of the
# user's files or settings shows in the picture.
work=$(mktemp -d /tmp/tovi-screen.XXXXXX)
home=$work/home runtime=$work/runtime
mkdir -p "$home"
mkdir -m 700 "$runtime"
pid=
finish() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
"$samples" "$home" >/dev/null

(cd "$home" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
   HOME="$home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb "$tovi") &
pid=$!

info=
for ((i = 0; i < limit * 10; i++)); do
  if found=$(xwininfo -name "$title" 2>/dev/null) && grep -q "Map State: IsViewable" <<<"$found"; then
    info=$found
    break
  fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "tovi ended before its window \"$title\" showed" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$info" ]; then
  echo "no window titled \"$title\" within ${limit}s" >&2
  exit 1
fi
id=$(awk '/Window id:/ {print $4; exit}' <<<"$info")
width=$(awk '/^ *Width:/ {print $2; exit}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2; exit}' <<<"$info")

sleep 1   # the first paint and the folder listing
import -window "$id" "$out"
echo "${width}x${height}"
