#!/usr/bin/env bash
# The slower checks: every test under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then each fuzz target for FUZZ_SECONDS (default 60) on a scratch copy
# of its seeds (build-fuzz/, clang). Finds are saved as build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests clang libclang-rt-14-dev
jobs=$(nproc)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTOVI_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVI_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target tovi-fuzz-jpeg tovi-fuzz-gif tovi-fuzz-metadata tovi-fuzz-settings tovi-fuzz-record tovi-fuzz-journal
for kind in jpeg gif metadata settings record journal; do
  scratch=build-fuzz/corpus-$kind
  rm -rf "$scratch" && mkdir -p "$scratch"
  echo "Fuzzing the $kind path for ${FUZZ_SECONDS:-60} s"
  log=build-fuzz/fuzz-$kind.log
  if ! build-fuzz/fuzz/tovi-fuzz-$kind -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2560 \
      -artifact_prefix=build-fuzz/ -print_final_stats=1 "$scratch" "fuzz/corpus/$kind" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb" "$log"
done
