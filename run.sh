#!/usr/bin/env bash
# Installs what is missing, builds the Release programs and starts MatchBench.
#   ./run.sh              the program (a default exact run on the command line
#                         until the main window exists)
#   ./run.sh --cli ARGS   matchbench-cli with ARGS
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
targets=(matchbench-cli)
if grep -q 'add_executable(matchbench ' src/ui/CMakeLists.txt 2>/dev/null; then
  targets+=(matchbench)
fi
cmake --build build --target "${targets[@]}" >&2

if [ "${1:-}" = "--cli" ]; then
  shift
  exec build/bin/matchbench-cli "$@"
fi
if [ -x build/bin/matchbench ]; then
  exec build/bin/matchbench "$@"
fi
exec build/bin/matchbench-cli run exact "$@"
