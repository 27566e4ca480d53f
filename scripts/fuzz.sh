#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a bounded time. Not part of CI.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# Targets: json, atlas, texture_atlas, png, unserialize, iscript_parse, iscript_run, chart, layout (all by default). Crashes are kept as
# build-fuzz/<target>/crash-*; the corpora grow in build-fuzz/<target>/corpus.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
seconds=${1:-180}
[ $# -gt 0 ] && shift
targets=${*:-json atlas texture_atlas png unserialize iscript_parse iscript_run chart layout}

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
for t in $targets; do cmake --build "$out" -j8 --target "fuzz_$t"; done

fixtures=$root/tests/fixtures
seed() {  # seed <target> <file>...
    target=$1
    shift
    mkdir -p "$out/$target/corpus"
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$out/$target/corpus/" || true; done
}
# The atlas target's first byte picks the reader: 0 Sparrow, 1 packer text, 2 TexturePacker
# XML, 3 LibGDX, 4 TexturePacker JSON.
seedAtlas() {  # seedAtlas <reader byte> <file>...
    mkdir -p "$out/atlas/corpus"
    byte=$1
    shift
    for f in "$@"; do
        [ -f "$f" ] || continue
        { printf "\\$(printf '%03o' "$byte")"; cat "$f"; } > "$out/atlas/corpus/seed_${byte}_$(basename "$f")"
    done
}

for t in $targets; do
    case $t in
        json)
            seed json "$fixtures"/graphics/*.json
            i=0
            for s in '{"a":[1,2.5,-0.0,1e300,"x\u00e9\ud800"],"b":{"c":null,"d":true}}' '[0.1e-400,1E+2,-0]' \
                     '"\ud83d\ude00"' '[[[[{}]]]]' '{"k":1,"k":2}'; do
                printf '%s' "$s" > "$out/json/corpus/seed$i"
                i=$((i + 1))
            done
            ;;
        atlas)
            seedAtlas 0 "$fixtures"/graphics/*sparrow*.xml
            seedAtlas 1 "$fixtures"/graphics/*packer*.txt
            seedAtlas 2 "$fixtures"/graphics/*tp*.xml
            seedAtlas 3 "$fixtures"/graphics/*.atlas
            seedAtlas 4 "$fixtures"/graphics/*tp*.json
            ;;
        texture_atlas)
            # The animation file, a NUL byte, the sprite map.
            mkdir -p "$out/texture_atlas/corpus"
            for d in "$fixtures"/atlas/*/; do
                [ -f "$d/Animation.json" ] || continue
                { cat "$d/Animation.json"; printf '\000'; cat "$d/spritemap.json"; } \
                    > "$out/texture_atlas/corpus/seed_$(basename "$d")"
            done
            ;;
        png)
            seed png $(find "$fixtures" "$root/assets" -name '*.png')
            ;;
        iscript_parse)
            # A seed's first byte holds the parser's settings (1 JSON, 2 types, 4 metadata,
            # 8 resumed errors, 16 module, 32 "debug" defined).
            mkdir -p "$out/iscript_parse/corpus"
            i=0
            seedScript() {  # seedScript <settings byte> <text>
                { printf "\\$(printf '%03o' "$1")"; printf '%s' "$2"; } > "$out/iscript_parse/corpus/seed$i"
                i=$((i + 1))
            }
            seedScript 2 'var x : Int = 1 + 2 * 3; x++;'
            seedScript 0 'for (i in 0...10) { if (i % 2 == 0) continue; trace(i); }'
            seedScript 0 'switch (x) { case 1, 2: a(); default: b(); }'
            seedScript 6 '@m(1) try { throw "e"; } catch (e : Dynamic) {}'
            seedScript 32 'var v = #if debug 1 #elseif (a && !b) 2 #else 3 #end;'
            seedScript 1 '{ "a": [1, 2.5e-3, 0x1F], b: x -> x }'
            seedScript 18 'package a; import b.*; class C extends D { public static function f(a:Int):Void {} var x(get, never):{a:Int}; }'
            seedScript 2 'var f : (a:Int, ?b:String) -> Map<String, Array<Int>> = null;'
            seedScript 8 'a b ( [ { /* open'
            seedScript 0 'var e = [for (i in a) if (i > 0) i]; new lumen.LumSprite(1).x = -2;'
            ;;
        iscript_run)
            mkdir -p "$out/iscript_run/corpus"
            i=0
            for s in 'function fib(n) return n < 2 ? n : fib(n - 1) + fib(n - 2); fib(12)' \
                     'var fs = []; for (i in 0...3) fs.push(function() return i); fs[1]()' \
                     'var m = [1 => "a"]; m[2] = "b"; for (v in m) trace(v); m.get(2)' \
                     'try { obj.a += 1; list[9] = obj.s + 1; throw list; } catch (e:Dynamic) e.length' \
                     'var n = 0; do { n++; if (n % 2 == 0) continue; } while (n < 9); switch (n) { case 9: "x"; default: "y"; }' \
                     'function mk() { var c = 0; return function() return ++c; } counter = mk(); counter()' \
                     'var s = "ab"; s++; ~s >>> 3 == -1 || !s && [for (i in 0...4) i * 2].length > 2'; do
                printf '%s' "$s" > "$out/iscript_run/corpus/seed$i"
                i=$((i + 1))
            done
            ;;
        unserialize)
            seed unserialize "$fixtures"/save/*.sol
            i=0
            for s in 'oy1:ai1y1:by5:a%20bg' 'ai1u3i2nh' 's2::w' 'q:-1t:3y1:xh' 'by1:any1:bi1h' 'Mi1y3:oneh' \
                     'wy10:fuzz.Shapey1:B:1d2.5' 'jy10:fuzz.Shape:2:2ar0hk' 'cy10:fuzz.Pointy1:xd1.5y4:nameR2g' \
                     'Cy11:fuzz.Customoy1:apgg' 'v2020-01-02 03:04:05' 'lmpkzntfh' 'xy4:boom' 'aoy1:ai1goR0i2gh'; do
                printf '%s' "$s" > "$out/unserialize/corpus/seed$i"
                i=$((i + 1))
            done
            ;;
        chart)
            seed chart "$fixtures"/charts/*.json
            ;;
        layout)
            seed layout $(find "$fixtures/layouts" "$root/assets" -name '*.xml' 2>/dev/null)
            i=0
            for s in '<data><include id="lib"/><inject id="self"/><inject id="part"/><text id="t" use_def="d"/></data>' \
                     '<data><definition id="a" use_def="a"/><thing use_def="a"/><layout id="l"><layout id="m"/></layout></data>' \
                     '<data><load_if variable="v&gt;=1" type="int"><tile_test width="100" height="30"/></load_if><failure target="screen" property="w" compare="&gt;" value="50%"/></data>' \
                     '<data><group id="g"/><region id="r" group="g" tags="a,b" send_to="back"/><cursor><list ids="r,x"/></cursor><mode id="m" is_default="1"/></data>' \
                     '<data><text id="t" text="hi" width="50%" x="r.right+2"/><button id="b" label="ok" width="80"><param type="int" value="1"/></button><checkbox id="c" label="c"/><radio_group id="rg"><radio id="a" label="a"/></radio_group><input_text id="i" width="100"/><numeric_stepper id="n" step="1"/><dropdown id="d"><data id="x" label="x"/></dropdown><chrome id="p" width="100" height="50"/><box id="bx" width="10" height="10"/><line id="l" axis="vertical" length="20"/><bar id="br" width="40" height="8"/><align axis="horizontal" spacing="2"><objects value="t,b,c"/></align><change id="t" text="x"/></data>' \
                     '<data><tab_menu id="tm" width="200" height="100"><tab id="one" label="One"/><tab id="two" label="Two"/><group name="one"><text id="x" text="in"/></group></tab_menu><sprite id="s" src="none" tooltip="tip"/></data>'; do
                mkdir -p "$out/layout/corpus"
                printf '%s' "$s" > "$out/layout/corpus/seed$i"
                i=$((i + 1))
            done
            ;;
    esac
done

status=0
for t in $targets; do
    echo "== fuzz_$t for ${seconds}s"
    # Scripts can make reference cycles of their own data (o.self = o), which nothing collects.
    leaks=1
    [ "$t" = iscript_run ] && leaks=0
    (cd "$out/$t" && ASAN_OPTIONS="detect_leaks=$leaks" "$out/tests/fuzz/fuzz_$t" -detect_leaks=$leaks \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/$t/" corpus) > "$out/$t/log.txt" 2>&1 || status=1
    tail -n 12 "$out/$t/log.txt"
done
exit $status
