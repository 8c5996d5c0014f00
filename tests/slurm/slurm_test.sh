#!/usr/bin/env bash
# Runs a small grid as a real Slurm job array: starts munge, a controller and
# a node daemon for a one-node cluster of this machine in a temporary folder,
# submits the grid in three parts plus the merge job with
# examples/slurm/submit.sh, and checks the merged grid against the same grid
# measured in one run: the same cells in the same order, the same hits in
# every cell, every cell measured.
#
# usage: slurm_test.sh MATCHBENCH_CLI
# Exit status 77 (skipped) when Slurm is not installed and cannot be, because
# the package archive is out of reach.
set -euo pipefail

cli=$(readlink -f -- "${1:?usage: slurm_test.sh MATCHBENCH_CLI}")
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
grid=(--max-m 6 --max-sigma 5 --text-size 10KB --iterations 2)
cells=$((6 * (5 - 1)))
seed=42
parts=3
wait_seconds=300

# --- Slurm and munge -------------------------------------------------------

daemons=(slurmctld slurmd munged mungekey sbatch squeue sinfo)
installed() {
  local d
  for d in "${daemons[@]}"; do
    command -v "$d" >/dev/null || [ -x "/usr/sbin/$d" ] || return 1
  done
}
if ! install_log=$("$src/scripts/install-slurm.sh" 2>&1); then
  if ! installed && grep -qiE 'could not resolve|failed to fetch|unable to fetch|temporary failure|unable to connect|network is unreachable|connection (failed|refused|timed out)' <<<"$install_log"; then
    echo "$install_log" >&2
    echo "Slurm is not installed and the package archive is out of reach: skipped" >&2
    exit 77
  fi
  echo "$install_log" >&2
  echo "scripts/install-slurm.sh failed" >&2
  exit 1
fi
export PATH=$PATH:/usr/sbin
installed || { echo "scripts/install-slurm.sh ran, yet ${daemons[*]} are not all there" >&2; exit 1; }

# Nothing of an enclosing Slurm job or of the user's own cluster may reach
# the commands: they talk only to the cluster started here.
while read -r v; do
  unset "$v"
done < <(compgen -e | grep -E '^(SLURM|SBATCH|SALLOC|SRUN|SQUEUE|SINFO)_' || true)

# A short path: the munge socket's path must fit a socket address.
dir=$(mktemp -d /tmp/mb-slurm.XXXXXX)
# munged serves its socket only where everyone may reach it.
chmod 755 "$dir"
out=$dir/grid
array_id=
merge_id=

stop_daemon() { # NAME PIDFILE
  local name=$1 pidfile=$2 pid
  [ -s "$pidfile" ] || return 0
  pid=$(tr -dc '0-9' <"$pidfile")
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    [ -d "/proc/$pid" ] || return 0
    sleep 0.2
  done
  echo "$name ($pid) did not stop within 10 s: killed" >&2
  kill -KILL "$pid" 2>/dev/null || true
}

cleanup() {
  local status=$?
  if [ -n "$array_id$merge_id" ] && [ -e "$dir/slurmctld.pid" ]; then
    # Jobs still queued or running when the test gives up end with it.
    scancel ${array_id:+"$array_id"} ${merge_id:+"$merge_id"} 2>/dev/null || true
    for _ in $(seq 20); do
      [ -z "$(squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.5
    done
  fi
  stop_daemon slurmd "$dir/slurmd.pid"
  stop_daemon slurmctld "$dir/slurmctld.pid"
  stop_daemon munged "$dir/munged.pid"
  rm -rf -- "$dir"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tail_of() { # FILE...
  local f
  for f in "$@"; do
    [ -e "$f" ] || continue
    echo "--- ${f#"$dir"/} (last 40 lines)"
    tail -n 40 -- "$f"
  done
}

fail() {
  {
    echo "FAILED: $*"
    tail_of "$dir/munged.log" "$dir/slurmctld.log" "$dir/slurmd.log" "$out"/logs/*.out
    if [ -e "$dir/slurmctld.pid" ]; then
      echo "--- squeue"
      squeue 2>&1 || true
      echo "--- sinfo"
      sinfo -N -l 2>&1 || true
    fi
  } >&2
  exit 1
}

# Two ports nothing listens on, one for each daemon; a random start keeps a
# second run of this test beside this one out of the way.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ctld_port=
for _ in $(seq 50); do
  p=$((20000 + RANDOM % 40000))
  if port_free "$p" && port_free "$((p + 1))"; then
    ctld_port=$p
    break
  fi
done
[ -n "$ctld_port" ] || fail "no two free neighbouring ports found"
slurmd_port=$((ctld_port + 1))

host=$(hostname -s)
# The node as slurmd itself sees it (CPUs, sockets, cores, memory), under the
# name this host goes by.
node_line=$(slurmd -C | sed -n 's/^NodeName=[^ ]* //p' | head -n 1)
[ -n "$node_line" ] || fail "slurmd -C described no node"

mkdir -p "$dir/state" "$dir/spool" "$out"
: >"$dir/plugstack.conf"
cat >"$dir/slurm.conf" <<EOF
ClusterName=matchbench
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$dir/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
MpiDefault=none
ReturnToService=2
DependencyParameters=kill_invalid_depend
MailProg=/bin/true
NodeName=$host NodeAddr=127.0.0.1 $node_line State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$dir/slurm.conf

# --- the cluster -------------------------------------------------------------

# Milliseconds since the epoch, and seconds since such a time.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_since() { local ms=$(($(now_ms) - $1)); printf '%d.%01d' $((ms / 1000)) $((ms % 1000 / 100)); }

started=$(now_ms)
mungekey -c -k "$dir/munge.key" || fail "mungekey could not make a key"
munged --key-file="$dir/munge.key" --socket="$dir/munge.socket" --pid-file="$dir/munged.pid" \
  --log-file="$dir/munged.log" --seed-file="$dir/munged.seed" || fail "munged did not start"
slurmctld -f "$SLURM_CONF" || fail "slurmctld did not start"
slurmd -f "$SLURM_CONF" || fail "slurmd did not start"

state=
for _ in $(seq 120); do
  state=$(sinfo -h -N -n "$host" -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.5
done
[ "$state" = idle ] || fail "node $host is not idle after 60 s (state: '${state:-none}')"
echo "Cluster up in $(seconds_since "$started") s: node $host ($node_line), ports $ctld_port and $slurmd_port"

# --- the grid in parts, then merged --------------------------------------------

submitted=$(now_ms)
ids=$("$src/examples/slurm/submit.sh" --kind exact --parts "$parts" --seed "$seed" \
  --out "$out" --program "$cli" -- "${grid[@]}") || fail "submit.sh failed"
{ read -r array_id; read -r merge_id; } <<<"$ids"
[[ $array_id =~ ^[0-9]+$ && $merge_id =~ ^[0-9]+$ ]] ||
  fail "submit.sh printed no job ids: '$ids'"
echo "Submitted array job $array_id ($parts tasks) and merge job $merge_id"

# Done when the merged grid is there and no job is left in the queue; a
# failed part cancels the merge job, so an empty queue without the merged
# grid is a failure.
done_waiting=
for _ in $(seq $((wait_seconds * 2))); do
  if queue=$(squeue -h -o %i 2>/dev/null) && [ -z "$queue" ]; then
    done_waiting=yes
    break
  fi
  sleep 0.5
done
[ -n "$done_waiting" ] || fail "jobs still queued after $wait_seconds s"
if ! [ -s "$out/grid.csv" ] || ! [ -s "$out/grid.dpl" ]; then
  fail "the jobs ended without a merged grid"
fi
echo "Parts measured and merged in $(seconds_since "$submitted") s"
array_id=
merge_id=

for k in $(seq 0 $((parts - 1))); do
  [ -s "$out/part_$k.json" ] || fail "part $k left no part_$k.json"
  grep -q "^part $k/$parts " "$out/logs/part_$k.out" || fail "task $k did not measure part $k/$parts"
done

# --- the same grid in one run ----------------------------------------------------

"$cli" run exact "${grid[@]}" --seed "$seed" --csv "$dir/single.csv" --json "$dir/single.json" \
  --out "$dir/single.dpl" >"$dir/single.log" 2>&1 || {
  cat "$dir/single.log" >&2
  fail "the single run failed"
}

merged_csv=$out/grid.csv
single_csv=$dir/single.csv
[ "$(head -n 1 "$merged_csv")" = "$(head -n 1 "$single_csv")" ] ||
  fail "the merged CSV's header differs from the single run's:
$(head -n 1 "$merged_csv")
$(head -n 1 "$single_csv")"
# m, sigma and hits of every cell, in the order of the rows.
cells_and_hits() { awk -F, 'NR > 1 { print $1 "," $2 "," $NF }' "$1"; }
if ! diff <(cells_and_hits "$single_csv") <(cells_and_hits "$merged_csv") >"$dir/hits.diff"; then
  fail "cells or hits of the merged grid (>) differ from the single run's (<):
$(cat "$dir/hits.diff")"
fi
rows=$(($(wc -l <"$merged_csv") - 1))
[ "$rows" -eq "$cells" ] || fail "the merged CSV has $rows cells, not $cells"
# A time for every algorithm, a verdict and hits in every cell; a cell that
# no part measured has zero times, the verdict undetermined and no hits. The
# times are the columns between sigma and the last four (best, verdict,
# tied_with, hits).
unmeasured_cells() { # CSV
  awk -F, 'NR > 1 {
    for (i = 3; i <= NF - 4; i++) if (!($i ~ /^[0-9]+(\.[0-9]+)?$/ && $i > 0)) { print $1 "," $2 ": column " i " is \"" $i "\""; next }
    if ($(NF - 2) == "undetermined" || $NF == "") print $1 "," $2 ": verdict \"" $(NF - 2) "\", hits \"" $NF "\""
  }' "$1"
}
unmeasured=$(unmeasured_cells "$merged_csv")
[ -z "$unmeasured" ] || fail "cells of the merged grid are not measured:
$unmeasured"
"$cli" show "$out/grid.dpl" >"$dir/show.log" 2>&1 || {
  cat "$dir/show.log" >&2
  fail "show cannot read the merged result file"
}

echo "The merged grid of $parts parts equals the single run in its $cells cells and their hits"
