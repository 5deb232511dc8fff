#!/usr/bin/env bash
# Makes a modern gallery with tovi-cli from photos of both orientations whose names hold
# non-ASCII letters, "%", "#" and an apostrophe, checks every page with the W3C HTML
# checker, then in headless Chromium (check-gallery.mjs).
# Usage: modern_pages.sh TOVI_CLI TOVI_SAMPLES [--no-viewer] [--details] [--screenshots DIR]
# With --details, two photos get camera details (exiftool) and the pages show them.
# Exits 77 (skipped) when Chromium, Java, Node.js or the npm packages are missing:
# scripts/setup-pages-check.sh installs them, and scripts/test.sh runs it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
samples=$2
shift 2
options=()
if [ "${1:-}" = --no-viewer ]; then
  options+=(--no-viewer)
  shift
fi
details=false
if [ "${1:-}" = --details ]; then
  options+=(--details)
  details=true
  shift
fi

chromium=${CHROMIUM:-/usr/bin/chromium}
missing=()
[ -x "$chromium" ] || missing+=("Chromium ($chromium)")
command -v node >/dev/null || missing+=("Node.js")
command -v java >/dev/null || missing+=("Java")
[ -d "$here/node_modules/playwright-core" ] || missing+=("the npm packages of tests/browser")
if $details; then command -v exiftool >/dev/null || missing+=("exiftool"); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the page check needs ${missing[*]}; scripts/setup-pages-check.sh installs them."
  exit 77
fi

work=$(mktemp -d /tmp/tovi-pages.XXXXXX)
trap 'rm -rf "$work"' EXIT
photos=$work/photos
mkdir -p "$photos" "$work/gallery"
"$samples" "$photos" >/dev/null
# Names that need encoding in links and escaping in text; more copies make two pages.
(
  cd "$photos"
  mv beach.jpg "50% off #1.jpg"
  mv sunset.jpg "Anna's sunset.jpg"
  cp image10.jpg "Café Müller.jpg"
  cp Båt.JPG "Zoë's boat.jpg"
  cp "Holiday Öland 1.jpg" "naïve #2.jpg"
  cp "old harbour.jpg" "Crème brûlée.jpg"
  cp "Ängsö 2.jpg" "Łódź 3.jpg"
  cp "50% off #1.jpg" "x#y 100%.jpg"
)
if $details; then
  # One with a comment too, one without; a GPS position that the pages must not show.
  exiftool -q -overwrite_original -Make=FUJIFILM -Model=X-T30 -LensModel="XF 35mm F1.4" \
    -DateTimeOriginal="2024:06:14 18:32:05" -OffsetTimeOriginal=+02:00 -ExposureTime=1/250 \
    -FNumber=2.8 -ISO=400 -FocalLength=35 -GPSLatitude=52.52 -GPSLatitudeRef=N \
    "$photos/Anna's sunset.jpg" "$photos/Café Müller.jpg"
fi
printf "anna's_sunset.jpg\tThe sun <b>sets</b> over the bay & the hills\n" >"$work/comments.txt"
"$cli" --page-style modern --title "Summer by the sea" --subtitle "Öland, Båt & more" \
  --columns 4 --rows 3 --comments "$work/comments.txt" ${options[@]+"${options[@]}"} --yes "$photos" "$work/gallery" \
  >"$work/log.txt"
if $details; then
  line='14 June 2024 18:32 &#183; X-T30 &#183; XF 35mm F1.4 &#183; 1/250 s &#183; f/2.8 &#183; ISO 400 &#183; 35 mm'
  shown=$(grep -lF "<p class=\"details\">$line</p>" "$work"/gallery/*.html | wc -l)
  [ "$shown" -eq 2 ] || { echo "the details line is on $shown pages, not 2"; exit 1; }
  ! grep -q "52.52\|GPS" "$work"/gallery/*.html || { echo "a page tells where a photo was taken"; exit 1; }
  echo "the details line is on the 2 pages of photos that record details"
fi

echo "HTML checker:"
vnu=$here/node_modules/vnu-jar/build/dist/vnu.jar
java -jar "$vnu" --Werror --also-check-css "$work"/gallery/*.html
java -jar "$vnu" --Werror --css "$work/gallery/tovi.css"
echo "no errors or warnings in $(ls "$work"/gallery/*.html | wc -l) pages and the style sheet"

CHROMIUM=$chromium node "$here/check-gallery.mjs" "$work/gallery" "$@"
