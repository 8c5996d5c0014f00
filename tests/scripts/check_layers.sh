#!/usr/bin/env bash
# Checks that the layers under a source folder depend downwards only:
#   platform 0 < core 1 < automata 2 < algorithms 3 < runs 4 < results 5
#   < ui 6, cli 6 (ui and cli never depend on each other).
# A file in X may include "Y/..." (or <Y/...>) only when Y is X or a lower
# layer; a CMake target defined in X may link an mb_* target defined in Y only
# under the same rule. Includes of other folders (Qt, the plug-in header,
# generated headers) are not layers and are left alone; a folder that is not
# in the table is reported, so that a new one gets its place.
# Usage: check_layers.sh SRC_DIR
# Prints one line per violation, FILE:LINE first, and exits 1 when there is any.
set -euo pipefail
export LC_ALL=C

src=${1:?usage: check_layers.sh SRC_DIR}
src=${src%/}
[ -d "$src" ] || {
  echo "check_layers.sh: no folder $src" >&2
  exit 2
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Which folder defines which target, "TARGET FOLDER" per line.
for list in "$src"/*/CMakeLists.txt; do
  [ -e "$list" ] || continue
  folder=$(basename "$(dirname "$list")")
  sed -n 's/^[[:space:]]*add_\(library\|executable\)([[:space:]]*\([A-Za-z0-9_.-]*\).*/\2/p' "$list" |
    while read -r target; do echo "$target $folder"; done
done >"$work/targets"

find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \
  -o -name CMakeLists.txt \) | sort >"$work/files"

# Folders directly under src/ that hold files but have no layer.
find "$src" -mindepth 1 -maxdepth 1 -type d | sort | while read -r dir; do
  case $(basename "$dir") in
    platform | core | automata | algorithms | runs | results | ui | cli) ;;
    *) echo "$(basename "$dir"): a folder without a layer" ;;
  esac
done >"$work/report"

# The awk program reads the target table first, then every file.
xargs -d '\n' awk -v root="$src/" -v targets="$work/targets" '
function layer(folder) {
  return folder in rank ? rank[folder] : -1
}
# Y below X, or Y the same folder as X.
function allowed(x, y) {
  return x == y || (layer(y) >= 0 && layer(y) < layer(x))
}
function reason(x, y) {
  return layer(y) == layer(x) ? y " and " x " share a layer" : y " is above " x
}
function check_link(call, line,    n, word, i, target, dep) {
  sub(/^[^(]*\(/, "", call)
  sub(/\)[^)]*$/, "", call)
  n = split(call, word, /[ \t\n]+/)
  i = 1
  while (i <= n && word[i] == "") i++
  target = word[i]
  for (i++; i <= n; i++) {
    dep = word[i]
    if (dep !~ /^mb_/) continue
    if (!(dep in home)) {
      print path ":" line ": " target " links " dep ", which no folder defines"
      continue
    }
    if (!allowed(folder, home[dep]))
      print path ":" line ": " target " links " dep " (" reason(folder, home[dep]) ")"
  }
}
BEGIN {
  split("platform core automata algorithms runs results ui cli", names, " ")
  for (i = 1; i <= 8; i++) rank[names[i]] = i - 1
  rank["cli"] = rank["ui"]
  while ((getline entry < targets) > 0) {
    split(entry, part, " ")
    home[part[1]] = part[2]
  }
}
FNR == 1 {
  path = substr(FILENAME, length(root) + 1)
  folder = path
  sub(/\/.*/, "", folder)
  cmake = FILENAME ~ /CMakeLists\.txt$/
  pending = ""
}
!cmake && /^[ \t]*#[ \t]*include[ \t]*["<][A-Za-z0-9_]+\// {
  if (layer(folder) < 0) next
  name = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", name)
  sub(/[ \t]*(\/\/.*)?$/, "", name)
  used = substr(name, 2)
  sub(/\/.*/, "", used)
  if (layer(used) >= 0 && !allowed(folder, used))
    print path ":" FNR ": includes " name " (" reason(folder, used) ")"
  next
}
cmake && layer(folder) >= 0 && (pending != "" || /^[ \t]*target_link_libraries[ \t]*\(/) {
  if (pending == "") start = FNR
  pending = pending " " $0
  opened = gsub(/\(/, "(", pending)
  closed = gsub(/\)/, ")", pending)
  if (closed >= opened) {
    check_link(pending, start)
    pending = ""
  }
}
' <"$work/files" >>"$work/report"

if [ -s "$work/report" ]; then
  echo "Dependencies against the layers in $src:"
  cat "$work/report"
  exit 1
fi
echo "Layers of $src: every include and every link points downwards."
