#!/usr/bin/env bash
# Builds tovi and remakes the window's pictures in docs/ (or the folder given):
# window.png, the window at work over generated sample photos with one previewed, and
# tab-resize.png, tab-overlay.png, tab-html.png, tab-log.png (after making a gallery)
# and tab-about.png. Runs on a virtual screen (Xvfb).
#
# The window's folder tree starts at "/". So that it shows nothing of this machine, the
# program runs in a root of its own (a user and mount namespace): a home folder with the
# samples, and the system's folders bound in only until the pictures of the other tabs
# are taken; they are then taken out of that root, and the tree shows "/", home and ana.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --in-namespace ]; then
  work=$2 guide=$3 samples=$4
  root=$work/root
  system=(bin sbin lib lib32 lib64 libx32 usr etc var dev proc)
  mkdir "$root"
  mount -t tmpfs -o mode=755 tmpfs "$root"
  for entry in "${system[@]}"; do
    if [ -L "/$entry" ]; then
      ln -s "$(readlink "/$entry")" "$root/$entry"
    elif [ -d "/$entry" ]; then
      mkdir "$root/$entry"
      mount --rbind "/$entry" "$root/$entry"
    fi
  done
  # The program and its pictures under a hidden name, which the tree does not show.
  mkdir -m 700 "$root/.tovi" "$root/.tovi/out"
  cp "$guide" "$root/.tovi/"
  # No /tmp: the screen is reached by its abstract socket, with xvfb-run's key copied in.
  cp "$XAUTHORITY" "$root/.tovi/Xauthority"
  mkdir -p "$root/home/ana/web"
  "$samples" "$root/home/ana" >/dev/null
  chroot "$root" env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    HOME=/home/ana XDG_RUNTIME_DIR=/.tovi XAUTHORITY=/.tovi/Xauthority QT_QPA_PLATFORM=xcb \
    sh -c 'cd && exec /.tovi/tovi-window-guide /.tovi/out /.tovi/ready' &
  pid=$!
  while [ ! -e "$root/.tovi/ready" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
  for entry in "${system[@]}"; do
    if [ -L "$root/$entry" ]; then
      rm "$root/$entry"
    elif [ -d "$root/$entry" ]; then
      umount -l "$root/$entry"
      rmdir "$root/$entry"
    fi
  done
  wait "$pid"
  cp "$root"/.tovi/out/*.png "$work/"
  exit 0
fi

out=${1:-docs}
scripts/setup.sh --tests   # Xvfb
scripts/build.sh tovi-window-guide tovi-samples
build=${BUILD_DIR:-build}
if ! unshare --user --map-root-user --mount true 2>/dev/null; then
  echo "screenshot.sh needs user namespaces (unshare --user), which this system does not allow" >&2
  exit 1
fi
work=$(mktemp -d /tmp/tovi-guide.XXXXXX)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 1280x800x24" \
  unshare --user --map-root-user --mount "$(realpath "$0")" --in-namespace "$work" \
  "$(realpath "$build/tools/tovi-window-guide")" "$(realpath "$build/tools/tovi-samples")"
mkdir -p "$out"
for picture in "$work"/*.png; do
  if command -v optipng >/dev/null; then optipng -quiet -o5 "$picture"; fi
  cp "$picture" "$out/"
  echo "Saved $out/${picture##*/} ($(identify -format '%wx%h' "$picture"))"
done
