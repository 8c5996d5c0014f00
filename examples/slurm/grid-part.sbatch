#!/usr/bin/env bash
#SBATCH --job-name=matchbench-part
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#
# One part of a benchmark grid, as one task of a job array: task K of an
# array of N measures the cells K, K+N, K+2N, ... of the grid in run order,
# over exactly the texts and patterns a whole run with the same seed draws.
# submit.sh submits it; by hand:
#
#   sbatch --array=0-3 --output=OUT/logs/part_%a.out grid-part.sbatch \
#     OUT PROGRAM KIND SEED PARTS [grid options...]
#
# OUT must be a folder every node sees (it holds part_K.json and part_K.csv),
# PROGRAM the path of matchbench-cli on the nodes, PARTS the number of parts
# (the array's size; a single part can be measured again with --array=K).
set -euo pipefail

if [ $# -lt 5 ]; then
  echo "usage: sbatch --array=0-N-1 grid-part.sbatch OUT PROGRAM KIND SEED PARTS [grid options...]" >&2
  exit 2
fi
out=$1
program=$2
kind=$3
seed=$4
parts=$5
shift 5

if [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "grid-part.sbatch: not a task of a job array (submit with sbatch --array=0-$((parts - 1)))" >&2
  exit 2
fi
part=$SLURM_ARRAY_TASK_ID

echo "part $part/$parts of '$kind' (seed $seed) on $(hostname) at $(date -u '+%F %T') UTC"
"$program" run "$kind" "$@" --seed "$seed" --part "$part/$parts" \
  --json "$out/part_$part.json" --csv "$out/part_$part.csv"
echo "part $part done at $(date -u '+%F %T') UTC"
