#!/bin/sh
# Builds the fuzz targets as libFuzzer programs with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time. Installs what
# the build needs, clang and libFuzzer first when they are missing (scripts/deps.sh). CI runs
# every target for a few seconds (.ci/run), so a target that no longer builds or crashes at
# once fails it; the tests fuzz_seeds.<target> run the seeds in the normal build.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# Targets: every target of the fuzz programs of tests/fuzz/CMakeLists.txt (all by default).
# Each starts from the committed seeds in tests/fuzz/seeds/<target>/; its corpus grows in
# build-fuzz/<target>/corpus, and crashes are kept as build-fuzz/<target>/crash-* (add a
# mended one to the seeds).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-180}
[ $# -gt 0 ] && shift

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

# Which program holds which target, as the configured build lists them ("target program"
# lines): a target added to any program's list is run without being named here.
map=$(for inc in "$out"/tests/fuzz/*.list/FuzzTargets.inc; do
    [ -f "$inc" ] || continue
    p=$(basename "$(dirname "$inc")" .list)
    sed -n "s/^BM_FUZZ_TARGET(\(.*\))\$/\1 $p/p" "$inc"
done)
programOf() { echo "$map" | sed -n "s/^$1 //p"; }

status=0
failed=0
# A file with a target's entry point in no program's list would be fuzzed by no one.
for f in "$root"/tests/fuzz/fuzz_*.cpp; do
    grep -q LLVMFuzzerTestOneInput "$f" || continue
    t=$(basename "$f" .cpp | sed 's/^fuzz_//')
    if [ -z "$(programOf "$t")" ]; then
        echo "== fuzz_$t.cpp is in no fuzz program of tests/fuzz/CMakeLists.txt" >&2
        status=1
        failed=$((failed + 1))
    fi
done
all=$(echo "$map" | cut -d' ' -f1 | tr '\n' ' ')
if [ -z "${all% }" ]; then
    echo "== the build lists no fuzz targets" >&2
    exit 1
fi
targets=${*:-$all}
programs=""
for t in $targets; do
    p=$(programOf "$t")
    if [ -z "$p" ]; then
        echo "== no fuzz target $t" >&2
        status=1
        failed=$((failed + 1))
        continue
    fi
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

passed=0
for t in $targets; do
    p=$(programOf "$t")
    [ -n "$p" ] || continue
    case " $built " in *" $p "*) ;; *)
        failed=$((failed + 1))
        continue
        ;;
    esac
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
        > "$out/$t/log.txt" 2>&1 && passed=$((passed + 1)) || {
        status=1
        failed=$((failed + 1))
    }
    tail -n 12 "$out/$t/log.txt"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t/log.txt" | tail -n 1)
    echo "== fuzz_$t: ${runs:-no} runs"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
