#!/usr/bin/env bash
# Builds the corpus of real texts that `matchbench-cli run KIND --text-file F`
# and `--corpus` measure on: one plain file per text, taken from Debian
# packages, which this script installs when they are missing.
#
#   english.txt  King James Bible (bible-kjv), one verse per line, the verse
#                references stripped.
#   dna.txt      A Klebsiella genome (kleborate-examples, the first assembly
#                by name): all its records, upper case, only A C G T, no line
#                breaks.
#   protein.txt  The protein translations of the GenBank example of
#                any2fasta-examples, concatenated in file order with no
#                separator: letters only.
#   source.txt   Qt 6 headers (qt6-base-dev): QtCore, QtGui, QtWidgets top-level
#                *.h files by module and name, whole files up to 4 MiB.
#   markup.txt   The freedesktop.org MIME database (shared-mime-info), as is.
#
# Usage: scripts/corpus.sh [--dir DIR]      (default DIR: <repository>/corpus)
#
# A text whose file exists is left alone, so a run after a complete one only
# prints the table: name, size in bytes, alphabet size (distinct byte values).
# Each file is written to a temporary name in DIR and renamed when complete, so
# an interrupted run never leaves a partial file under a final name.
# Packages are installed like scripts/install-deps.sh does: only missing ones,
# with sudo when not root. When a text's package cannot be installed the script
# says which package and which text, still makes the other texts, and exits 1.
#
# MB_CORPUS_PACKAGES_OVERRIDE replaces the packages of some texts, as
# space-separated NAME=PKG[,PKG...] entries, e.g. 'dna.txt=no-such-package';
# the tests use it to exercise the failure path.
set -euo pipefail
export LC_ALL=C

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$repo/corpus
while [ $# -gt 0 ]; do
  case $1 in
    --dir) [ $# -ge 2 ] || { echo "corpus: --dir needs a directory" >&2; exit 2; }
           dir=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) echo "corpus: unknown argument '$1' (usage: $0 [--dir DIR])" >&2; exit 2 ;;
  esac
done

texts=(english.txt dna.txt protein.txt source.txt markup.txt)
declare -A packages=(
  [english.txt]=bible-kjv
  [dna.txt]="kleborate-examples xz-utils"
  [protein.txt]="any2fasta-examples gzip"
  [source.txt]=qt6-base-dev
  [markup.txt]=shared-mime-info
)
for entry in ${MB_CORPUS_PACKAGES_OVERRIDE:-}; do
  name=${entry%%=*}
  if [ "$name" = "$entry" ] || [ -z "${packages[$name]+set}" ]; then
    echo "corpus: MB_CORPUS_PACKAGES_OVERRIDE: '$entry' is not NAME=PKG[,PKG...] for a known text" >&2
    exit 2
  fi
  packages[$name]=${entry#*=}
  packages[$name]=${packages[$name]//,/ }
done

make_english() {
  # -f turns pretty-printing off: one verse a line, as "Ge1:1 In the
  # beginning ..."; the reference before the first space goes.
  bible -f gen1:1-rev22:21 </dev/null | sed -E 's/^[1-3]?[A-Za-z]+[0-9]+:[0-9]+ //' >"$1"
}

make_dna() {
  local fna
  mapfile -t fna < <(printf '%s\n' /usr/share/doc/kleborate/examples/data/*.fna.xz | sort)
  fna=${fna[0]}
  [ -f "$fna" ] || { echo "corpus: no *.fna.xz assembly in kleborate-examples" >&2; return 1; }
  xz -dc "$fna" | sed '/^>/d' | tr a-z A-Z | tr -cd ACGT >"$1"
}

make_protein() {
  # A /translation="..." qualifier may span several lines, each indented.
  gzip -dc /usr/share/doc/any2fasta/examples/test.gbk.gz | awk '
    /\/translation="/ { inside = 1; $0 = substr($0, index($0, "/translation=\"") + 14) }
    inside {
      end = index($0, "\"")
      if (end) { printf "%s", substr($0, 1, end - 1); inside = 0 } else printf "%s", $0
    }' | tr a-z A-Z | tr -cd A-Z >"$1"
}

qt_headers() {
  local d=
  if command -v qmake6 >/dev/null; then d=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true); fi
  if [ ! -d "$d/QtCore" ]; then
    d=$(find /usr/include -maxdepth 3 -type d -path '*/qt6/QtCore' 2>/dev/null | sort | head -n 1)
    d=${d%/QtCore}
  fi
  [ -n "$d" ] && [ -d "$d/QtCore" ] || return 1
  echo "$d"
}

make_source() {
  local inc cap=$((4 * 1024 * 1024)) total=0 size f m headers files=()
  inc=$(qt_headers) || { echo "corpus: no Qt 6 include directory with QtCore" >&2; return 1; }
  for m in QtCore QtGui QtWidgets; do
    mapfile -t headers < <(printf '%s\n' "$inc/$m"/*.h | sort)
    for f in "${headers[@]}"; do
      [ -f "$f" ] || continue
      size=$(stat -c %s "$f")
      [ $((total + size)) -le $cap ] || break 2
      files+=("$f")
      total=$((total + size))
    done
  done
  [ ${#files[@]} -gt 0 ] && cat "${files[@]}" >"$1"
}

make_markup() {
  cat /usr/share/mime/packages/freedesktop.org.xml >"$1"
}

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# Name, size in bytes and alphabet size (distinct byte values) of each text.
print_table() {
  python3 -S - "$dir" "${texts[@]}" <<'EOF'
import os, sys
print(f"{'text':<12} {'bytes':>10} {'alphabet':>8}")
for name in sys.argv[2:]:
    path = os.path.join(sys.argv[1], name)
    if os.path.isfile(path):
        with open(path, "rb") as f:
            data = f.read()
        print(f"{name:<12} {len(data):>10} {len(set(data)):>8}")
    else:
        print(f"{name:<12} {'-':>10} {'-':>8}")
EOF
}

mkdir -p "$dir"

todo=()
for t in "${texts[@]}"; do
  [ -f "$dir/$t" ] || todo+=("$t")
done

# The packages of the texts still to make, plus python3 for the table.
wanted=()
command -v python3 >/dev/null || wanted+=(python3-minimal)
for t in "${todo[@]}"; do
  for p in ${packages[$t]}; do wanted+=("$p"); done
done
missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=300)
  "${apt_get[@]}" update -qq >&2 || echo "corpus: apt-get update failed; trying the package lists at hand" >&2
  if ! "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >&2; then
    # One unknown or unreachable package fails the whole call: install the
    # others one by one so that their texts can still be made.
    for p in "${missing[@]}"; do
      "${apt_get[@]}" install -y -qq --no-install-recommends "$p" >&2 || true
    done
  fi
fi

tmp=
trap '[ -z "$tmp" ] || rm -f "$tmp"' EXIT
trap 'exit 130' INT TERM HUP

failed=0
for t in "${todo[@]}"; do
  unusable=()
  for p in ${packages[$t]}; do
    installed "$p" || unusable+=("$p")
  done
  if [ ${#unusable[@]} -gt 0 ]; then
    for p in "${unusable[@]}"; do
      echo "corpus: cannot make $t: package '$p' could not be installed" >&2
    done
    failed=1
    continue
  fi
  echo "Making $t" >&2
  tmp=$dir/.$t.tmp.$$
  if "make_${t%.txt}" "$tmp" && [ -s "$tmp" ]; then
    mv -f "$tmp" "$dir/$t"
  else
    echo "corpus: making $t failed (packages: ${packages[$t]})" >&2
    rm -f "$tmp"
    failed=1
  fi
  tmp=
done

print_table
exit $failed
