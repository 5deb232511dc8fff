#!/usr/bin/env bash
# Configures and builds Tovi into build/ (set BUILD_DIR to build elsewhere).
# With target names, builds only those: scripts/build.sh tovi tovi-cli
# With --package, builds only what the Debian package holds (no tests, tools or
# benchmarks) into build-package/ (or BUILD_DIR) and makes the package there:
#   scripts/build.sh --package [TARGET]...
set -euo pipefail
cd "$(dirname "$0")/.."
package=
if [ "${1:-}" = --package ]; then
  package=1
  shift
fi
if [ -n "$package" ]; then
  # dpkg-shlibdeps works out the package's Depends; file tells it which files are programs.
  scripts/setup.sh dpkg-dev file
  build=${BUILD_DIR:-build-package}
  # ccache's base_dir hands the compiler relative paths, which the debug information and
  # so the build ID would keep: the package would differ from one built without ccache.
  export CCACHE_BASEDIR=
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTOVI_BUILD_TOOLS=OFF >/dev/null
else
  scripts/setup.sh
  build=${BUILD_DIR:-build}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
if [ -n "$package" ]; then
  # CPack writes the archive's members with the umask's modes, and the ar archive keeps them.
  (cd "$build" && rm -f tovi_*.deb && umask 022 && cpack -G DEB >/dev/null)
  echo "Made $(realpath "$build"/tovi_*.deb)"
fi
