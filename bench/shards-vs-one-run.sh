#!/usr/bin/env bash
# A gallery made as SHARDS shards, JOBS at a time, then completed by an update run,
# against one run of the same photos. Prints the commands to time; run each as a whole
# process (GNU time or a benchmark runner), the pair in turns:
#   bench/shards-vs-one-run.sh prepare WORK [--count N] [--size WxH]
#   bench/shards-vs-one-run.sh sharded WORK   # SHARDS=4 JOBS=2
#   bench/shards-vs-one-run.sh one-run WORK
# The last step's own time is in WORK/last-step.log (its "Elapsed" line).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cli=$build/cli/tovi-cli
step=$1 work=$2
shift 2
options=(--title Bench --update)
case $step in
prepare)
  count=2000 size=2000x1500
  while [ $# -gt 0 ]; do
    case $1 in
    --count) count=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) echo "unknown: $1" >&2; exit 2 ;;
    esac
  done
  mkdir -p "$work/photos"
  "$build/tools/tovi-samples" --count "$count" --size "$size" "$work/photos" >/dev/null
  ;;
sharded)
  shards=${SHARDS:-4} jobs=${JOBS:-2}
  rm -rf "$work/sharded" && mkdir -p "$work/sharded"
  # Each shard on a core of its own, as a job runner gives each job its CPUs.
  cores=$(nproc)
  # shellcheck disable=SC2016 # expanded by the inner shell
  seq 0 $((shards - 1)) |
    xargs -P "$jobs" -I{} sh -c 'exec taskset -c $(($1 % $2)) "$3" --quiet --title Bench --update --shard "$1/$4" "$5" "$6"' \
      sh {} "$cores" "$cli" "$shards" "$work/photos" "$work/sharded"
  "$cli" "${options[@]}" "$work/photos" "$work/sharded" >"$work/last-step.log" 2>&1
  ;;
one-run)
  rm -rf "$work/one-run" && mkdir -p "$work/one-run"
  "$cli" --quiet "${options[@]}" "$work/photos" "$work/one-run"
  ;;
*)
  echo "usage: $0 prepare|sharded|one-run WORK" >&2
  exit 2
  ;;
esac
