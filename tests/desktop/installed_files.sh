#!/usr/bin/env bash
# cmake --install into a temporary prefix puts the menu entry, the metainfo and every
# icon size in place, and the desktop's own validators accept them.
# Usage: installed_files.sh BUILD_DIR DESKTOP_ID
set -euo pipefail
build=$1 id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
for file in "$prefix/bin/tovi" "$prefix/bin/tovi-cli" "$share/applications/$id.desktop" \
    "$share/metainfo/$id.metainfo.xml" "$share/icons/hicolor/scalable/apps/$id.svg" \
    "$share/doc/tovi/copyright" "$share/doc/tovi/changelog.gz" "$share/doc/tovi/changelog.Debian.gz"; do
  [ -s "$file" ] || { echo "not installed: ${file#"$prefix"/}" >&2; exit 1; }
done
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/$id.png
  got=$(identify -format '%m %wx%h' "$png")
  [ "$got" = "PNG ${size}x$size" ] || { echo "${png#"$prefix"/} is $got" >&2; exit 1; }
done

# Both print hints they pass; any warning or error fails them.
desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml"
echo "installed and valid: $id.desktop, $id.metainfo.xml, 7 PNG sizes and the SVG"
