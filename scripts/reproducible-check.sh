#!/usr/bin/env bash
# Checks that the Debian package is reproducible: built twice from the same sources, in
# two folders of different names and depths, one after the other, with another umask,
# time zone and locale, the two packages are the same byte for byte (cmp). When they
# differ it shows diffoscope's report (apt-get install diffoscope) and fails.
#   scripts/reproducible-check.sh           two builds of scripts/build.sh --package
#   scripts/reproducible-check.sh DEB       DEB, made by scripts/build.sh --package in this
#                                           work tree, against one more build (CI)
# The sources are the files git tracks or would track (not ignored), as the work tree
# has them; every date in the package is the last commit's (SOURCE_DATE_EPOCH). Nothing
# comes from ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file
given=
if [ $# -gt 0 ]; then
  given=$(realpath "$1")
  [ -f "$given" ] || { echo "no package $1" >&2; exit 2; }
fi

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH CCACHE_DISABLE=1
work=$(mktemp -d /tmp/tovi-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

# build FOLDER UMASK TZ LOCALE: copies the sources into FOLDER and makes the package
# there, printing its path.
build() {
  local folder=$1
  mkdir -p "$folder"
  git ls-files -z --cached --others --exclude-standard | tar --null --files-from=- -cf - | tar -xf - -C "$folder"
  local start=$SECONDS
  (cd "$folder" && umask "$2" && TZ=$3 LC_ALL=$4 scripts/build.sh --package >"$folder.log" 2>&1) || {
    tail -n 40 "$folder.log" >&2
    echo "the package build in $folder failed" >&2
    exit 1
  }
  echo "Built in $folder in $((SECONDS - start)) s (umask $2, TZ=$3, LC_ALL=$4)" >&2
  echo "$folder"/build-package/tovi_*.deb
}

if [ -n "$given" ]; then
  first=$given
  echo "First: $first" >&2
else
  first=$(build "$work/a/tovi" 022 UTC C.UTF-8)
fi
second=$(build "$work/second-build/of/tovi-sources" 002 Pacific/Chatham C)

if cmp "$first" "$second"; then
  echo "Reproducible: $(basename "$first") came out the same twice, $(stat -c %s "$first") bytes," \
    "sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
  exit 0
fi
# Both kept for a closer look; the work folder goes.
kept=$(mktemp -d /tmp/tovi-not-reproducible.XXXXXX)
cp "$first" "$kept/first.deb"
cp "$second" "$kept/second.deb"
echo "Not reproducible: the two packages differ (kept as $kept/first.deb and second.deb)" >&2
if command -v diffoscope >/dev/null 2>&1; then
  diffoscope "$kept/first.deb" "$kept/second.deb" || true
else
  echo "(apt-get install diffoscope shows where they differ)" >&2
fi
exit 1
