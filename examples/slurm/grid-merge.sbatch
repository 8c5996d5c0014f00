#!/usr/bin/env bash
#SBATCH --job-name=matchbench-merge
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#
# Joins the parts that grid-part.sbatch left in OUT into one result file
# OUT/grid.dpl and its CSV OUT/grid.csv. submit.sh submits it to start once
# every task of the array has succeeded; by hand:
#
#   sbatch --dependency=afterok:ARRAY_ID --output=OUT/logs/merge.out \
#     grid-merge.sbatch OUT PROGRAM
#
# The merge refuses parts of different settings or seeds, overlapping parts
# and missing cells.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: sbatch grid-merge.sbatch OUT PROGRAM" >&2
  exit 2
fi
out=$1
program=$2

shopt -s nullglob
part_files=("$out"/part_*.json)
if [ ${#part_files[@]} -eq 0 ]; then
  echo "grid-merge.sbatch: no part_*.json in $out" >&2
  exit 1
fi

echo "merging ${#part_files[@]} parts on $(hostname) at $(date -u '+%F %T') UTC"
"$program" merge "${part_files[@]}" --out "$out/grid.dpl" --csv "$out/grid.csv"
echo "wrote $out/grid.dpl and $out/grid.csv"
