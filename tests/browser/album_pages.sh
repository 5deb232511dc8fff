#!/usr/bin/env bash
# Makes a library of albums three folders deep with tovi-cli, in the modern style and in
# the classic one: checks every modern page with the W3C HTML checker and then in headless
# Chromium (check-gallery.mjs), and follows every link of the classic pages there.
# Usage: album_pages.sh TOVI_CLI TOVI_SAMPLES [--screenshots DIR]
# Exits 77 (skipped) when Chromium, Java, Node.js or the npm packages are missing:
# scripts/setup-pages-check.sh installs them, and scripts/test.sh runs it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$1
samples=$2
shift 2

chromium=${CHROMIUM:-/usr/bin/chromium}
missing=()
[ -x "$chromium" ] || missing+=("Chromium ($chromium)")
command -v node >/dev/null || missing+=("Node.js")
command -v java >/dev/null || missing+=("Java")
[ -d "$here/node_modules/playwright-core" ] || missing+=("the npm packages of tests/browser")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the page check needs ${missing[*]}; scripts/setup-pages-check.sh installs them."
  exit 77
fi

work=$(mktemp -d /tmp/tovi-albums.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$samples" "$work/samples" >/dev/null
# The top album holds photos and albums; 2024/Lisbon holds an album before more photos
# than one index page takes; folder names need encoding in links.
library=$work/library
(
  s=$work/samples
  mkdir -p "$library/2024/Lisbon/Day 2" "$library/2024/Porto" "$library/Café & Co" "$library/.hidden"
  cp "$s/Holiday Öland 1.jpg" "$s/beach.jpg" "$library/"
  cp "$s/Båt.JPG" "$s/image10.jpg" "$s/image9.jpg" "$s/sunset.jpg" "$library/2024/Lisbon/"
  cp "$s/beach.jpg" "$library/2024/Lisbon/50% off #1.jpg"
  cp "$s/sunset.jpg" "$library/2024/Lisbon/Anna's sunset.jpg"
  cp "$s/Ängsö 2.jpg" "$s/old harbour.jpg" "$library/2024/Lisbon/Day 2/"
  cp "$s/image10.jpg" "$library/2024/Lisbon/Day 2/Café Müller.jpg"
  cp "$s/sunset.jpg" "$library/2024/Porto/"
  cp "$s/old harbour.jpg" "$library/Café & Co/Crème brûlée.jpg"
  cp "$s/beach.jpg" "$library/.hidden/"
  printf 'title: Lisbon & the coast\ndescription: Two days by the sea\n' >"$library/2024/Lisbon/album.txt"
  printf 'order: name-reverse\n' >"$library/2024/album.txt"
)
printf "2024/Lisbon/anna's_sunset.jpg\tThe sun <b>sets</b> over the bay & the hills\n" >"$work/comments.txt"
for style in modern classic; do
  mkdir -p "$work/$style"
  "$cli" --albums --page-style $style --title "Photo library" --subtitle "Öland, Lisbon & more" \
    --columns 3 --rows 2 --comments "$work/comments.txt" --yes "$library" "$work/$style" >"$work/$style-log.txt"
done

echo "HTML checker:"
vnu=$here/node_modules/vnu-jar/build/dist/vnu.jar
pages=()
while IFS= read -r -d '' page; do pages+=("$page"); done < <(find "$work/modern" -name '*.html' -print0)
java -jar "$vnu" --Werror --also-check-css "${pages[@]}"
java -jar "$vnu" --Werror --css "$work/modern/tovi.css"
echo "no errors or warnings in ${#pages[@]} pages in $(find "$work/modern" -type d | wc -l) folders and the style sheet"

CHROMIUM=$chromium node "$here/check-gallery.mjs" "$work/modern" "$@"
CHROMIUM=$chromium node "$here/check-gallery.mjs" "$work/classic" --links-only "$@"
