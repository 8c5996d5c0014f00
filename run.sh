#!/usr/bin/env bash
# Installs what is missing, builds the Release programs and starts MatchBench.
#   ./run.sh              the program's windows; without a display, a default
#                         exact run on the command line instead
#   ./run.sh --cli ARGS   matchbench-cli with ARGS
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target matchbench matchbench-cli >&2

if [ "${1:-}" = "--cli" ]; then
  shift
  exec build/bin/matchbench-cli "$@"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/matchbench "$@"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the default exact" >&2
echo "benchmark on the command line instead. Use xvfb-run ./run.sh for the windows." >&2
exec build/bin/matchbench-cli run exact
