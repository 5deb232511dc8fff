#!/usr/bin/env bash
# tovi starts on a virtual X screen: a window titled exactly "Tovi - Vandrel" maps in
# time, and its capture is a PNG of the window's size.
# Usage: window_starts.sh TOVI TOVI_SAMPLES CAPTURE_SCRIPT
set -euo pipefail
tovi=$1 samples=$2 capture=$3
out=$(mktemp --suffix=.png)
trap 'rm -f "$out"' EXIT
size=$("$capture" "$tovi" "$samples" "$out")
got=$(identify -format '%m %wx%h' "$out")
if [ "$got" != "PNG $size" ]; then
  echo "the capture is $got, the window $size" >&2
  exit 1
fi
echo "the window ($size) showed and was captured"
