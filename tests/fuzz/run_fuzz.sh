#!/bin/sh
# Builds the serialized-text fuzz target with clang++ and runs it for a bounded time.
# Not part of CI. Usage: tests/fuzz/run_fuzz.sh [seconds] [extra libFuzzer flags...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
mkdir -p "$out/corpus"

# float-cast-overflow stays off until the date text of a NaN date is fixed in runtime/Dynamic.cpp.
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -fno-sanitize=float-cast-overflow \
    -I"$root" \
    "$here/fuzz_unserialize.cpp" \
    "$root/runtime/Serializer.cpp" "$root/runtime/Unserializer.cpp" \
    "$root/runtime/Dynamic.cpp" "$root/runtime/ClassInfo.cpp" "$root/runtime/Reflect.cpp" \
    "$root/runtime/Exception.cpp" "$root/runtime/Object.cpp" "$root/runtime/Utf.cpp" \
    -o "$out/fuzz_unserialize"

# Seeds: the save fixtures and a few texts of every kind.
cp "$root"/tests/fixtures/save/*.sol "$out/corpus/" 2>/dev/null || true
i=0
for seed in 'oy1:ai1y1:by5:a%20bg' 'ai1u3i2nh' 's2::w' 'q:-1t:3y1:xh' 'by1:any1:bi1h' 'Mi1y3:oneh' \
            'wy10:fuzz.Shapey1:B:1d2.5' 'jy10:fuzz.Shape:2:2ar0hk' 'cy10:fuzz.Pointy1:xd1.5y4:nameR2g' \
            'Cy11:fuzz.Customoy1:apgg' 'v2020-01-02 03:04:05' 'lmpkzntfh' 'xy4:boom' 'aoy1:ai1goR0i2gh'; do
    printf '%s' "$seed" > "$out/corpus/seed$i"
    i=$((i + 1))
done

exec "$out/fuzz_unserialize" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" "$@" "$out/corpus"
