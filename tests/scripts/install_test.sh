#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the example plug-in
# the way a plug-in author outside the source tree does: with the installed
# header found through pkg-config only; the installed program then loads it
# and still finds its own baselines.
# Usage: install_test.sh BUILD_DIR PATH/TO/examples/plugin/two_way.c
set -uo pipefail
export LC_ALL=C

build=${1:?usage: install_test.sh BUILD_DIR EXAMPLE.c}
example=${2:?usage: install_test.sh BUILD_DIR EXAMPLE.c}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
[ -f "$prefix/include/matchbench/plugin.h" ] || fail "no include/matchbench/plugin.h"

# The example's folder has no header beside it: only the flags can find it.
cp "$example" "$work/plugin.c"
if ! cflags=$(PKG_CONFIG_PATH=$prefix/share/pkgconfig pkg-config --cflags matchbench-plugin); then
  fail "pkg-config does not know matchbench-plugin"
  cflags=
fi
case "$cflags" in
  *"$prefix/"*include*) ;;
  *) fail "the flags '$cflags' do not point into the prefix" ;;
esac
# shellcheck disable=SC2086  # the flags are words
if ! (cd "$work" && cc -O2 -shared -fPIC $cflags -o two_way.so plugin.c) 2>"$work/cc.err"; then
  cat "$work/cc.err" >&2
  fail "the example does not build against the installed header"
fi

cli=$prefix/bin/matchbench-cli
# The plug-in by its path, and a baseline by its short name from the
# installed folder of plug-ins beside the installed program.
if [ -f "$work/two_way.so" ]; then
  if ! "$cli" plugins --check "$work/two_way.so" memmem >"$work/check.out" 2>&1; then
    cat "$work/check.out" >&2
    fail "the installed program refuses the plug-in or its baseline"
  fi
  grep -q '"Two-Way (example)", exact' "$work/check.out" || fail "the check does not name the plug-in"
  [ "$(grep -c 'self-check passed' "$work/check.out")" -eq 2 ] || fail "not both passed their check"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install: the example plug-in builds against the installed header and loads"
