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
  exec xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x800x24" "$(realpath "$0")" --on-screen \
    "$(realpath "$1")" "$(realpath "$2")" "$(realpath -m "$3")"
fi
tovi=$2 samples=$3 out=$4

# A home folder of its own: the folder tree opens on the samples, and nothing of the
# user's files or settings shows in the picture. Where user namespaces are allowed it
# is /home/ana on an empty /home of its own, so the tree shows no temporary names.
work=$(mktemp -d /tmp/tovi-screen.XXXXXX)
runtime=$work/runtime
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

start=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME
       XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb)
if unshare --user --map-root-user --mount sh -c 'mount -t tmpfs tmpfs /home' 2>/dev/null; then
  "${start[@]}" unshare --user --map-root-user --mount sh -c '
    mount -t tmpfs -o mode=755 tmpfs /home && mkdir /home/ana &&
    "$1" /home/ana >/dev/null && cd /home/ana && HOME=/home/ana exec "$2"' sh "$samples" "$tovi" &
else
  home=$work/home
  mkdir "$home"
  "$samples" "$home" >/dev/null
  (cd "$home" && HOME="$home" exec "${start[@]}" "$tovi") &
fi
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

sleep 1   # the first paint and the folder listing
# The size as it is when captured: the window may still have been settling when it mapped.
info=$(xwininfo -id "$id")
width=$(awk '/^ *Width:/ {print $2; exit}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2; exit}' <<<"$info")
import -window "$id" "$out"
echo "${width}x${height}"
