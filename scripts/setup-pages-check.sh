#!/usr/bin/env bash
# Installs what the check of the modern pages needs: Chromium, a Java runtime for the W3C
# HTML checker, Node.js, and the npm packages pinned in tests/browser/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(chromium default-jre-headless)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
scripts/setup.sh "${packages[@]}"

# Again only when the lock file changed. No install scripts: the HTML checker's would
# fetch a Java runtime of its own.
stamp=tests/browser/node_modules/.package-lock.json.installed
if ! cmp -s tests/browser/package-lock.json "$stamp"; then
  (cd tests/browser && npm ci --ignore-scripts --no-audit --no-fund)
  cp tests/browser/package-lock.json "$stamp"
fi
