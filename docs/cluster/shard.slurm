#!/bin/bash
# One shard of a Tovi gallery per array task. Submitted by docs/cluster/submit-slurm.sh,
# which passes SHARDS, OPTIONS_FILE, SOURCE and DEST in the environment.
#SBATCH --job-name=tovi-shard
#SBATCH --cpus-per-task=4
#SBATCH --mem=2G
#SBATCH --time=04:00:00
#SBATCH --requeue
set -euo pipefail
exec tovi-cli --quiet --options-file "$OPTIONS_FILE" \
  --shard "${SLURM_ARRAY_TASK_ID}/${SHARDS}" "$SOURCE" "$DEST"
