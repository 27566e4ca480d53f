#!/bin/sh
# Builds the fuzz targets as libFuzzer programs with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time. Installs what
# the build needs, clang and libFuzzer first when they are missing (scripts/deps.sh). Not
# part of CI: there the same targets run their seeds as the tests fuzz_seeds.<target>.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# Targets: every tests/fuzz/fuzz_<target>.cpp (all by default). Each starts from the committed
# seeds in tests/fuzz/seeds/<target>/; its corpus grows in build-fuzz/<target>/corpus, and
# crashes are kept as build-fuzz/<target>/crash-* (add a mended one to the seeds).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-180}
[ $# -gt 0 ] && shift
all=$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed -n 's/^fuzz_\(.*\)\.cpp$/\1/p' | grep -v '^chart_paths$' | tr '\n' ' ')
targets=${*:-$all}

"$root/scripts/deps.sh"
"$root/scripts/deps.sh" --fuzz

# Boost.Stacktrace includes libbacktrace's header, which only gcc's own include folder holds.
inc=$out/include
mkdir -p "$inc"
ln -sf "$(gcc -print-file-name=include)/backtrace.h" "$inc/backtrace.h"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -I$inc"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DBM_FUZZ=ON -DBM_BUILD_BENCH=OFF >/dev/null

# One program holds every target but the chart's, which links the chart reader alone.
status=0
programs=""
for t in $targets; do
    case $t in chart) p=fuzz_chart ;; *) p=fuzz_all ;; esac
    case " $programs " in *" $p "*) ;; *) programs="$programs $p" ;; esac
done
built=""
for p in $programs; do
    if cmake --build "$out" -j"${FUZZ_JOBS:-6}" --target "$p"; then
        built="$built $p"
    else
        echo "== $p does not build" >&2
        status=1
    fi
done

for t in $targets; do
    case $t in chart) p=fuzz_chart ;; *) p=fuzz_all ;; esac
    case " $built " in *" $p "*) ;; *) continue ;; esac
    echo "== fuzz_$t for ${seconds}s"
    mkdir -p "$out/$t/corpus"
    # Scripts can make reference cycles of their own data (o.self = o), which nothing collects.
    leaks=1
    [ "$t" = iscript_run ] && leaks=0
    # Absolute folders: some targets work in a scratch folder of their own. New inputs go into
    # the first folder, so the seeds stay as they are.
    # System libraries' own leaks are suppressed as in the sanitized tests.
    (cd "$out/$t" && BM_FUZZ_TARGET=$t ASAN_OPTIONS="detect_leaks=$leaks" \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
        "$out/tests/fuzz/$p" -detect_leaks=$leaks -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/$t/" "$out/$t/corpus" "$root/tests/fuzz/seeds/$t") \
        > "$out/$t/log.txt" 2>&1 || status=1
    tail -n 12 "$out/$t/log.txt"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t/log.txt" | tail -n 1)
    echo "== fuzz_$t: ${runs:-no} runs"
done
exit $status
