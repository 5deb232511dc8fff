#!/usr/bin/env bash
# Makes the Debian package with the quick package build (scripts/build.sh --package, in
# build-package/ or $BUILD_DIR), checks it with lintian (any error or warning fails),
# installs it into this machine with apt-get, and makes a gallery of sample photos with
# the installed tovi-cli. CI runs it after the tests.
# The package stays installed; `apt-get remove tovi` takes it away again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh lintian
# The sample photos' maker is built beside the package, not into it.
start=$SECONDS
scripts/build.sh --package tovi-samples
echo "The package build took $((SECONDS - start)) s"
build=${BUILD_DIR:-build-package}
deb=$(realpath "$build"/tovi_*.deb)
version=$(dpkg-deb --field "$deb" Version)
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Section
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print "  " $6}'

echo "lintian:"
lintian --fail-on error,warning --display-info "$deb"

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
# Waits for another apt-get to finish instead of failing on its lock.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --reinstall "$deb"

# The package owns what it should, and its programs run from the system's folders.
for file in /usr/bin/tovi /usr/bin/tovi-cli /usr/share/applications/org.tovi.Tovi.desktop \
    /usr/share/metainfo/org.tovi.Tovi.metainfo.xml /usr/share/doc/tovi/copyright \
    /usr/share/doc/tovi/changelog.Debian.gz /usr/share/doc/tovi/changelog.gz \
    /usr/share/icons/hicolor/256x256/apps/org.tovi.Tovi.png; do
  dpkg -S "$file" >/dev/null
done
# The manual pages the build made (packaging/Install.cmake's tovi_add_manpages).
shopt -s nullglob
for page in "$build"/man/*.gz; do
  dpkg -S "/usr/share/man/man1/${page##*/}" >/dev/null
done
shopt -u nullglob
# The programs say the version without the Debian revision.
[ "$(/usr/bin/tovi-cli --version)" = "tovi-cli ${version%-*}" ]
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/tovi --version)" = "tovi ${version%-*}" ]

work=$(mktemp -d /tmp/tovi-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos" "$work/gallery"
"$build/tools/tovi-samples" "$work/photos" >/dev/null
/usr/bin/tovi-cli --title "Installed" --yes "$work/photos" "$work/gallery" >"$work/log"
photos=$(find "$work/photos" -iname '*.jpg' | wc -l)
thumbs=$(find "$work/gallery" -name '*_tn.jpg' | wc -l)
if [ ! -s "$work/gallery/index.html" ] || [ "$photos" -eq 0 ] || [ "$thumbs" -ne "$photos" ]; then
  cat "$work/log"
  echo "the installed tovi-cli made $thumbs thumbnails of $photos photos" >&2
  exit 1
fi
echo "The installed tovi-cli made a gallery of $photos photos: $(dpkg-deb --field "$deb" Depends)"
