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
(cd build-asan && ctest --output-on-failure -j "$jobs")

echo "== Fuzz targets (libFuzzer with address + undefined), ${fuzz_seconds:=60} s each"
# A crash or a disagreement stops the run; the input that caused it is left in
# build-fuzz/artifacts/ and belongs, once mended, in fuzz/regressions/TARGET/.
if command -v clang++ >/dev/null; then
  fuzz_targets=(result_file_fuzz detail_file_fuzz json_result_fuzz exact_differential_fuzz
                multi_differential_fuzz approx_differential_fuzz)
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMATCHBENCH_FUZZ=ON -DMATCHBENCH_TESTS=OFF -DMATCHBENCH_BENCHMARKS=OFF
  cmake --build build-fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  mkdir -p build-fuzz/artifacts
  for target in "${fuzz_targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "-- $target"
    build-fuzz/bin/"$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 \
      -artifact_prefix="build-fuzz/artifacts/$target-" \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" 2>&1 | grep -v '^#' | tail -n 5
    status=${PIPESTATUS[0]}
    if [ "$status" -ne 0 ]; then
      echo "$target failed; the input is in build-fuzz/artifacts/" >&2
      exit 1
    fi
  done
else
  echo "clang++ not found: fuzz targets skipped" >&2
fi

echo "All tests passed."
