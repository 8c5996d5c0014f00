#!/usr/bin/env bash
# Runs check_layers.sh on a fixture that breaks each rule once (an include of a
# higher layer in the usual and in the spaced, angled form, an include between
# ui and cli, a CMake link split over two lines, a folder without a layer)
# beside includes and links that are allowed, and checks that exactly the
# violations are reported, each at its file and line.
# Usage: check_layers_test.sh PATH/TO/check_layers.sh FIXTURE_DIR
set -uo pipefail
export LC_ALL=C

checker=${1:?usage: check_layers_test.sh CHECKER FIXTURE_DIR}
fixture=${2:?usage: check_layers_test.sh CHECKER FIXTURE_DIR}

output=$("$checker" "$fixture")
status=$?
expected='extra: a folder without a layer
core/CMakeLists.txt:2: mb_core links mb_algorithms (algorithms is above core)
core/model.h:8: includes "results/result_file.h" (results is above core)
runs/runs.cpp:6: includes <results/sinks.h> (results is above runs)
ui/window.cpp:2: includes "cli/args.h" (cli and ui share a layer)'

failures=0
if [ "$status" -ne 1 ]; then
  echo "FAIL: the checker exited $status on the fixture, not 1" >&2
  failures=1
fi
if ! diff <(echo "$expected") <(echo "$output" | tail -n +2); then
  echo "FAIL: the report differs from the expected one (< expected, > reported)" >&2
  failures=1
fi
[ "$failures" -eq 0 ] && echo "The layer check reports every violation of the fixture and nothing else."
exit "$failures"
