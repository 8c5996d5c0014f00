#!/usr/bin/env bash
# Submits a benchmark grid to Slurm in parts: a job array whose task K
# measures part K of N of the grid (grid-part.sbatch), and a merge job that
# starts once every task has succeeded and joins the parts into one result
# file (grid-merge.sbatch).
#
# usage: submit.sh [options] [-- grid options of 'matchbench-cli run']
#
#   -k, --kind KIND      exact, multi or approx          ($MB_KIND, default exact)
#   -n, --parts N        number of parts, tasks of the array
#                                                        ($MB_PARTS, default 4)
#   -s, --seed S         seed of the random texts, the same for every part
#                                       ($MB_SEED, default drawn once here)
#   -o, --out DIR        folder for the parts, the logs and the merged result;
#                        every node must see it    ($MB_OUT, default
#                        ./matchbench-grid-DATE-TIME)
#   -p, --program PATH   matchbench-cli as the nodes reach it
#                        ($MB_PROGRAM, default matchbench-cli on PATH, else
#                        build/bin/matchbench-cli of this source tree)
#
# Example:  submit.sh -k exact -n 8 -s 42 -o /shared/grid -- --max-m 40 --iterations 10
#
# sbatch's own variables choose partition, account, time limit and the like
# (SBATCH_PARTITION, SBATCH_ACCOUNT, SBATCH_TIMELIMIT, ...). Prints the ids of
# the array and of the merge job, one per line, after a line saying so.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
  sed -n '/^# usage:/,/^# the array/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

die() {
  echo "submit.sh: $*" >&2
  exit 2
}

kind=${MB_KIND:-exact}
parts=${MB_PARTS:-4}
seed=${MB_SEED:-}
out=${MB_OUT:-}
program=${MB_PROGRAM:-}

while [ $# -gt 0 ]; do
  case $1 in
    -k | --kind) [ $# -ge 2 ] || usage; kind=$2; shift 2 ;;
    -n | --parts) [ $# -ge 2 ] || usage; parts=$2; shift 2 ;;
    -s | --seed) [ $# -ge 2 ] || usage; seed=$2; shift 2 ;;
    -o | --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    -p | --program) [ $# -ge 2 ] || usage; program=$2; shift 2 ;;
    -h | --help) usage ;;
    --) shift; break ;;
    *) die "unknown option '$1' (grid options of the run come after --)" ;;
  esac
done
grid_options=("$@")

case $kind in
  exact | multi | approx) ;;
  *) die "kind must be exact, multi or approx, not '$kind'" ;;
esac
if ! [[ $parts =~ ^[0-9]{1,6}$ ]] || [ "$((10#$parts))" -lt 1 ]; then
  die "the number of parts must be a whole number 1..999999, not '$parts'"
fi
parts=$((10#$parts))
if [ -z "$seed" ]; then
  seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
fi
if ! [[ $seed =~ ^[0-9]{1,10}$ ]] || [ "$((10#$seed))" -gt 4294967295 ]; then
  die "the seed must be a whole number 0..4294967295, not '$seed'"
fi
seed=$((10#$seed))

# Options that the part and merge jobs set themselves, or that would have
# every part write the same file.
for a in "${grid_options[@]}"; do
  case $a in
    --seed | --seed=* | --part | --part=* | --json | --json=* | --csv | --csv=* | --out | --out=* | \
      --samples | --samples=* | --memory-csv | --memory-csv=* | --map | --map=*)
      die "'${a%%=*}' is set per part by the jobs; leave it out of the grid options" ;;
  esac
done

if [ -z "$program" ]; then
  if command -v matchbench-cli >/dev/null; then
    program=$(command -v matchbench-cli)
  else
    program=$here/../../build/bin/matchbench-cli
  fi
fi
[ -x "$program" ] || die "no matchbench-cli at '$program' (set --program or MB_PROGRAM)"
program=$(readlink -f -- "$program")

[ -n "$out" ] || out=$PWD/matchbench-grid-$(date '+%Y%m%d-%H%M%S')
mkdir -p -- "$out/logs"
out=$(cd -- "$out" && pwd)
# Parts of an earlier submission would be merged with these.
shopt -s nullglob
stale=("$out"/part_*.json)
[ -e "$out/grid.dpl" ] && stale+=("$out/grid.dpl")
[ ${#stale[@]} -eq 0 ] || die "$out already holds results (${stale[0]##*/}); choose a new folder"

array_id=$(sbatch --parsable --array="0-$((parts - 1))" \
  --output="$out/logs/part_%a.out" \
  "$here/grid-part.sbatch" "$out" "$program" "$kind" "$seed" "$parts" "${grid_options[@]}")
array_id=${array_id%%;*}
merge_id=$(sbatch --parsable --dependency="afterok:$array_id" \
  --output="$out/logs/merge.out" \
  "$here/grid-merge.sbatch" "$out" "$program")
merge_id=${merge_id%%;*}

{
  echo "Submitted '$kind' in $parts parts with seed $seed into $out:"
  echo "  array job $array_id (logs/part_K.out), merge job $merge_id (logs/merge.out)"
  echo "  results: $out/grid.dpl, $out/grid.csv"
} >&2
echo "$array_id"
echo "$merge_id"
