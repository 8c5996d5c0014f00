#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the tests
# again with AddressSanitizer + UndefinedBehaviorSanitizer and runs them there.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

echo "== Sanitizer build (address, undefined) and tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMATCHBENCH_SANITIZE=ON -DMATCHBENCH_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE slurm)

echo "== Fuzz targets (libFuzzer with address + undefined), ${fuzz_seconds:=60} s each"
# A crash or a disagreement stops the run; the input that caused it is left in
# build-fuzz/artifacts/ and belongs, once mended, in fuzz/regressions/TARGET/.
# Each target's whole output goes to build-fuzz/logs/TARGET.log; its status is
# taken from the target itself, so that a failure is reported here, with what
# the target said and where the input was left, before the script stops.
if command -v clang++ >/dev/null; then
  fuzz_targets=(result_file_fuzz detail_file_fuzz json_result_fuzz checkpoint_fuzz exact_differential_fuzz
                multi_differential_fuzz approx_differential_fuzz)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMATCHBENCH_FUZZ=ON -DMATCHBENCH_TESTS=OFF -DMATCHBENCH_BENCHMARKS=OFF
  cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  mkdir -p build-fuzz/artifacts build-fuzz/logs
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    log="build-fuzz/logs/$target.log"
    echo "-- $target"
    status=0
    build-fuzz/bin/"$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
      -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
      # The seed corpus and the number of runs, without progress lines and
      # the dictionary libFuzzer recommends.
      grep -v -e '^#' -e '# Uses:' "$log" | tail -n 2 || true
      continue
    fi
    {
      echo "$target failed (exit status $status):"
      # What the target itself printed (which entry disagreed, and on what)
      # before libFuzzer's or a sanitizer's report began; then the report's
      # headline and summary.
      sed -n '/^==[0-9]*==/q;/^#/d;/^INFO:/d;/^[[:space:]]*$/d;p' "$log"
      grep -E '^==[0-9]+== ?ERROR|^SUMMARY:' "$log" || true
      artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
      if [ -n "$artifact" ]; then
        echo "The input is in $artifact"
      else
        echo "No input was written; the last lines of the output:"
        tail -n 20 "$log"
      fi
      echo "The whole output is in $log"
    } >&2
    exit 1
  done
else
  # scripts/install-deps.sh installs clang; without it the fuzz phase cannot
  # run, which is a failure, not a phase to skip.
  echo "clang++ not found: the fuzz targets cannot run (scripts/install-deps.sh installs clang)" >&2
  exit 1
fi

echo "All tests passed."
