#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (drawn tests under a virtual X server).
#   ./test.sh             the plain build, in build/
#   ./test.sh --sanitize  the same suite built with AddressSanitizer, UndefinedBehaviorSanitizer
#                         and LeakSanitizer, in build-asan/ (BM_SANITIZE=1 does the same)
# BM_JOBS caps the parallel build and test jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")"
sanitize=${BM_SANITIZE:-0}
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
scripts/deps.sh

jobs=${BM_JOBS:-$(nproc)}
build=build
flags=()
if [ "$sanitize" = 1 ]; then
  build=build-asan
  # Benchmarks are for timing: a sanitized build of them measures nothing.
  flags=(-DBM_SANITIZE=ON -DBM_BUILD_BENCH=OFF)
  source tests/sanitizer/env.sh
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
cmake --build "$build" -j"$jobs"
cd "$build"
export SDL_AUDIODRIVER=dummy
ctest_flags=()
test_jobs=$jobs
if [ "$sanitize" = 1 ]; then
  # Sanitized code runs a few times slower: fewer at once keeps the real-clock tests in time.
  test_jobs=$(( (jobs + 1) / 2 ))
  # Open sanitizer findings, listed by name with their reasons; the plain run still has them.
  # An empty list leaves grep nothing to print, which is no failure here.
  left_out=$(grep -v '^#' ../tests/sanitizer/open-findings.txt | grep -v '^$' | sed 's/[.]/[.]/g' | paste -sd'|' || true)
  [ -n "$left_out" ] && ctest_flags=(-E "^($left_out)\$")
fi
# The tests that follow the real clock (music, fades, video) can miss a frame when every
# processor is busy; whatever failed is run once more on its own, and still has to pass.
run_ctest() { xvfb-run -a -s "-screen 0 1920x1080x24" ctest --timeout 600 "$@"; }
if run_ctest --output-on-failure -j"$test_jobs" "${ctest_flags[@]}"; then exit 0; fi
echo "test.sh: running the failed tests again, one at a time"
run_ctest --rerun-failed --output-on-failure -j1
