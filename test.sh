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
if [ "$sanitize" = 1 ]; then
  # Open sanitizer findings, listed by name with their reasons; the plain run still has them.
  # An empty list leaves grep nothing to print, which is no failure here.
  left_out=$(grep -v '^#' ../tests/sanitizer/open-findings.txt | grep -v '^$' | sed 's/[.]/[.]/g' | paste -sd'|' || true)
  [ -n "$left_out" ] && ctest_flags=(-E "^($left_out)\$")
fi
# The tests that follow the real clock (music, fades, video) can miss a frame when every
# processor is busy; whatever failed is run once more on its own, and still has to pass.
run_ctest() { xvfb-run -a -s "-screen 0 1920x1080x24" ctest --timeout 600 "$@"; }
if run_ctest --output-on-failure -j"$jobs" "${ctest_flags[@]}"; then exit 0; fi
failed_log=Testing/Temporary/LastTestsFailed.log
first_failed=$(cut -d: -f2- "$failed_log" 2>/dev/null | sort -u || true)
echo "test.sh: running the failed tests again, one at a time"
status=0
run_ctest --rerun-failed --output-on-failure -j1 || status=$?
# A rerun that passes leaves ctest's list of failures as the first run wrote it.
still_failed=""
[ "$status" -ne 0 ] && still_failed=$(cut -d: -f2- "$failed_log" 2>/dev/null | sort -u || true)
passed_on_rerun=$(comm -23 <(printf '%s\n' "$first_failed") <(printf '%s\n' "$still_failed") | grep -v '^$' || true)
if [ -n "$passed_on_rerun" ]; then
  echo
  echo "test.sh: these tests failed the first run and passed only when run again on their own:"
  printf '%s\n' "$passed_on_rerun" | sed 's/^/  /'
fi
exit "$status"
