#!/bin/bash
# The last step of a Tovi gallery made in shards: an ordinary update run.
#SBATCH --job-name=tovi-complete
#SBATCH --cpus-per-task=4
#SBATCH --mem=2G
#SBATCH --time=04:00:00
set -euo pipefail
exec tovi-cli --options-file "$OPTIONS_FILE" --title "$TITLE" --update "$SOURCE" "$DEST"
