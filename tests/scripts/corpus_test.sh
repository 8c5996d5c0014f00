#!/usr/bin/env bash
# Runs scripts/corpus.sh into a temporary directory and checks the texts it
# makes, that a second run leaves them alone, and that a missing package or a
# failing extraction is reported without leaving a partial file.
# Usage: corpus_test.sh PATH/TO/corpus.sh
# Exits 77 (skipped) only when the script failed and the package archive cannot
# be reached.
set -uo pipefail
export LC_ALL=C

script=${1:?usage: corpus_test.sh PATH/TO/corpus.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/corpus
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! "$script" --dir "$dir" >"$work/out1" 2>"$work/err1"; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo -n)
  if ! "${sudo_cmd[@]}" apt-get update -qq >/dev/null 2>&1; then
    echo "SKIP: the package archive cannot be reached" >&2
    exit 77
  fi
  cat "$work/err1" >&2
  fail "first run exited non-zero"
fi

# name | command that must succeed on the file
checks=(
  "english.txt|head -n 1 FILE | grep -qx 'In the beginning God created the heaven and the earth.'"
  "english.txt|[ \$(wc -l <FILE) -eq 31102 ] && ! grep -qE '^[1-3]?[A-Za-z]+[0-9]+:[0-9]+ ' FILE"
  "dna.txt|[ \$(tr -d ACGT <FILE | wc -c) -eq 0 ]"
  "protein.txt|[ \$(tr -d A-Za-z <FILE | wc -c) -eq 0 ]"
  "source.txt|grep -q 'class Q_CORE_EXPORT QString' FILE"
  "markup.txt|head -c 5 FILE | grep -qx '<?xml'"
)
for name in english.txt dna.txt protein.txt source.txt markup.txt; do
  [ -s "$dir/$name" ] || fail "$name is missing or empty"
done
for c in "${checks[@]}"; do
  name=${c%%|*}
  cmd=${c#*|}
  [ -s "$dir/$name" ] && (eval "${cmd//FILE/\"\$dir/\$name\"}") || fail "$name: $cmd"
done
grep -Eq '^dna\.txt +[0-9]+ +4$' "$work/out1" || fail "table does not give dna.txt an alphabet of 4: $(cat "$work/out1")"
grep -Eq '^protein\.txt +[0-9]+ +20$' "$work/out1" || fail "table does not give protein.txt an alphabet of 20"
[ "$(ls -A "$dir" | wc -l)" -eq 5 ] || fail "leftover files: $(ls -A "$dir")"

# A second run rewrites nothing: same contents, inodes and modification times.
snapshot() { (cd "$dir" && sha256sum -- * && stat -c '%n %i %.9Y' -- *); }
snapshot >"$work/before"
"$script" --dir "$dir" >"$work/out2" 2>"$work/err2" || fail "second run exited non-zero"
snapshot >"$work/after"
cmp -s "$work/before" "$work/after" || fail "second run changed files: $(diff "$work/before" "$work/after")"
cmp -s "$work/out1" "$work/out2" || fail "second run printed another table"
[ ! -s "$work/err2" ] || fail "second run did more than print the table: $(cat "$work/err2")"

# A package that cannot be installed: named with its text, the other texts are
# still made, and no file is left for that text.
rm -f "$dir/english.txt" "$dir/dna.txt"
if MB_CORPUS_PACKAGES_OVERRIDE='dna.txt=mb-no-such-package' \
    "$script" --dir "$dir" >"$work/out3" 2>"$work/err3"; then
  fail "a package that cannot be installed still exited 0"
fi
grep -q "dna.txt.*mb-no-such-package" "$work/err3" || fail "no message naming dna.txt and its package: $(cat "$work/err3")"
[ -s "$dir/english.txt" ] || fail "english.txt was not made beside the failing text"
[ "$(ls -A "$dir" | wc -l)" -eq 4 ] || fail "after a missing package: $(ls -A "$dir")"

# An extraction that fails half way leaves no file under the final name.
mkdir "$work/bin"
printf '#!/bin/sh\necho "Ge1:1 In the beginning"\nexit 3\n' >"$work/bin/bible"
chmod +x "$work/bin/bible"
rm -f "$dir/english.txt"
if PATH=$work/bin:$PATH "$script" --dir "$dir" >"$work/out4" 2>"$work/err4"; then
  fail "a failing extraction still exited 0"
fi
grep -q "english.txt" "$work/err4" || fail "no message naming english.txt: $(cat "$work/err4")"
[ ! -e "$dir/english.txt" ] || fail "a failing extraction left english.txt"
[ -s "$dir/dna.txt" ] || fail "dna.txt was not made beside the failing extraction"
[ "$(ls -A "$dir" | wc -l)" -eq 4 ] || fail "after a failing extraction: $(ls -A "$dir")"

# A run killed while it extracts leaves no file under the final name either.
printf '#!/bin/sh\necho "Ge1:1 In the beginning"\n: >"%s"\nexec sleep 60\n' "$work/started" >"$work/bin/bible"
# In a session of its own so that the whole run can be killed at once; the
# subshell keeps bash's "Killed" notice out of the log.
(
  PATH=$work/bin:$PATH setsid "$script" --dir "$dir" >/dev/null 2>&1 &
  echo $! >"$work/run.pid"
  wait
) 2>/dev/null &
waiter=$!
for _ in $(seq 300); do
  [ -e "$work/started" ] && break
  sleep 0.1
done
[ -e "$work/started" ] || fail "the interrupted run never reached the extraction"
kill -KILL -- -"$(cat "$work/run.pid")" 2>/dev/null
wait "$waiter"
[ ! -e "$dir/english.txt" ] || fail "a killed run left english.txt"

[ $failures -eq 0 ] || exit 1
echo "corpus script: all checks passed"
