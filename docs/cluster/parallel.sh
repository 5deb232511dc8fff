#!/usr/bin/env bash
# Makes a gallery in shards with GNU parallel, then completes it with one update run.
#   SHARDS=16 JOBS=4 docs/cluster/parallel.sh OPTIONS_FILE TITLE SOURCE DEST [SSHLOGIN]
# OPTIONS_FILE: the options as `tovi-cli --print-options` or the window's settings file
# holds them. With SSHLOGIN (such as "8/node1,8/node2"), the shards run on those machines,
# which must see SOURCE, DEST and OPTIONS_FILE under the same paths (DEST on NFS or
# similar) and have tovi-cli installed; the last step runs here.
set -euo pipefail
if [ $# -lt 4 ]; then
  sed -n '2,9s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
options=$1 title=$2 source=$3 dest=$4 sshlogin=${5:-}
shards=${SHARDS:-8}
jobs=${JOBS:-2}
cli=${TOVI_CLI:-tovi-cli}
remote=()
[ -n "$sshlogin" ] && remote=(--sshlogin "$sshlogin")

# Each shard makes the images of its share; a failed shard is run again once. Shards
# that still fail leave their photos to the last step, which makes them.
seq 0 $((shards - 1)) |
  parallel "${remote[@]}" --jobs "$jobs" --retries 2 --line-buffer --tagstring 'shard {}' \
    "$cli" --quiet --options-file "$options" --shard "{}/$shards" "$source" "$dest" ||
  echo "Some shards failed: the last step makes their photos." >&2

# The last step: takes in what the shards made, makes what they did not, writes the pages.
"$cli" --options-file "$options" --title "$title" --update "$source" "$dest"
