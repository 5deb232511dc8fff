#!/usr/bin/env bash
# Submits a Tovi gallery to Slurm: an array of shards, then the last step once every
# shard has ended well.
#   SHARDS=64 docs/cluster/submit-slurm.sh OPTIONS_FILE TITLE SOURCE DEST
set -euo pipefail
if [ $# -ne 4 ]; then
  sed -n '2,4s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
export OPTIONS_FILE=$1 TITLE=$2 SOURCE=$3 DEST=$4
export SHARDS=${SHARDS:-16}
here=$(dirname "$0")
array=$(sbatch --parsable --export=ALL --array="0-$((SHARDS - 1))" "$here/shard.slurm")
# afterok: the last step starts when every shard succeeded; with afterany it would also
# start after failed shards and make their photos itself.
sbatch --parsable --export=ALL --dependency="afterok:${array%%;*}" "$here/complete.slurm"
