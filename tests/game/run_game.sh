#!/bin/sh
# Runs the built game from a scratch folder that sees the real manifests and assets.
#   run_game.sh start <exe> <source dir>  - starts to the first screen (the warning), runs 30 frames, exits 0
#   run_game.sh crash <exe> <source dir>  - an error raised in frame 5 writes a crash report,
#                                           records the alert and exits 1
#   run_game.sh crashfile <exe> <source dir> - the same crash where "crash" is a file: the report
#                                           goes to the save folder and the game says so
#   run_game.sh early <exe> <source dir>  - an error before the crash handler is registered
#                                           reaches the process entry: stack, "Error" alert, -1
#   run_game.sh fade <exe> <source dir>   - a second start (the warning answered before) ends
#                                           while the title screen's fade-in runs: exits 0
#   run_game.sh shape <exe> <source dir>  - a default manifest whose rootPath is no text is
#                                           reported with its file and field, and refused as a
#                                           broken one is: the game folder answers, exits 0
mode=$1 exe=$2 src=$3
# What the test run preloads (a sanitizer runtime) is for the game, not for the shell's tools.
game_preload=${LD_PRELOAD-}
unset LD_PRELOAD
run() { LD_PRELOAD=$game_preload "$exe"; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
if [ "$mode" = shape ]; then
    cp -r "$src/manifest" "$work/manifest"
    sed 's|"rootPath": "[^"]*"|"rootPath": 5|' "$src/manifest/default.json" >"$work/manifest/default.json"
    grep -q '"rootPath": 5' "$work/manifest/default.json" || { echo "FAIL: no rootPath to break"; exit 1; }
else
    ln -s "$src/manifest" "$work/manifest"
fi
ln -s "$src/assets" "$work/assets"
mkdir "$work/run"
cd "$work" || exit 1
fail() { echo "FAIL: $*"; echo "--- stdout"; cat out.txt; echo "--- stderr"; cat err.txt; exit 1; }

export BRIGHTMORROW_HEADLESS=1 BRIGHTMORROW_SAVE_DIR="$work/saves" XDG_RUNTIME_DIR="$work/run"
if [ "$mode" = crash ]; then
    BRIGHTMORROW_FRAMES=300 BRIGHTMORROW_CRASH_AT_FRAME=5 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 1 ] || fail "exit code $code, not 1"
    set -- crash/VireoEngine_*.txt
    [ -f "$1" ] || fail "no report in crash/"
    grep -q " (line [0-9]*)$" "$1" || fail "no positioned stack entry in the report"
    grep -q "ApplicationMain.cpp (line " "$1" || fail "the report does not name where the error was thrown"
    grep -q "^Uncaught Error: Injected error in frame 5$" "$1" || fail "no error line in the report"
    grep -q "^Please report this error to the GitHub page: " "$1" || fail "no issue page line"
    grep -q "^> Crash Handler written by: " "$1" || fail "no author line"
    grep -q "^Crash dump saved in $1$" out.txt || fail "where the report went was not printed"
    grep -q "^Error!: .*(line " err.txt || fail "the alert was not recorded"
elif [ "$mode" = crashfile ]; then
    printf 'not a folder' >crash
    BRIGHTMORROW_FRAMES=300 BRIGHTMORROW_CRASH_AT_FRAME=5 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 1 ] || fail "exit code $code, not 1"
    set -- saves/saltmarsh42/crash/VireoEngine_*.txt
    [ -f "$1" ] || fail "no report in the save folder"
    grep -q "ApplicationMain.cpp (line " "$1" || fail "the report does not name where the error was thrown"
    grep -q "^Uncaught Error: Injected error in frame 5$" "$1" || fail "no error line in the report"
    grep -q "^Crash dump could not be saved in crash/${1##*/} (Not a directory)$" out.txt ||
        fail "the failed write in the game folder was not printed"
    grep -q "^Crash dump saved in $work/$1$" out.txt || fail "where the report went was not printed"
    grep -q "^Error!: .*(line " err.txt || fail "the alert was not recorded"
elif [ "$mode" = early ]; then
    BRIGHTMORROW_FRAMES=300 BRIGHTMORROW_CRASH_AT_FRAME=0 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 255 ] || fail "exit code $code, not -1"
    [ ! -d crash ] || fail "a crash report was written"
    grep -q "^Called from .*ApplicationMain.cpp" out.txt || fail "no call stack printed"
    grep -q "^Error: Injected error in frame 0$" err.txt || fail "the alert was not recorded"
elif [ "$mode" = fade ]; then
    # The main slot of a player who answered the warning: the title screen opens at once,
    # behind its 0.7-second fade-in, and the run ends a quarter of a second into it.
    mkdir -p saves/saltmarsh42
    printf 'oy10:fullscreenfy8:flashingfg' >saves/saltmarsh42/tamble.sol
    BRIGHTMORROW_FRAMES=15 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    grep -q "Discord Client initialized" out.txt || fail "the title screen did not start"
    ! grep -q "ERROR" out.txt err.txt || fail "an error on the way out"
    [ ! -d crash ] || fail "a crash report was written"
elif [ "$mode" = shape ]; then
    BRIGHTMORROW_FRAMES=30 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    grep -q 'Cannot parse asset manifest for library "default": ./manifest/default.json: "rootPath" is not a text$' out.txt ||
        fail "the manifest's fault was not reported with its file and field"
    ! grep -q 'not read\|not found' out.txt err.txt || fail "assets went missing"
    [ ! -d crash ] || fail "a crash report was written"
else
    BRIGHTMORROW_FRAMES=30 run >out.txt 2>err.txt
    code=$?
    [ "$code" -eq 0 ] || fail "exit code $code, not 0"
    # A first run (no save yet) stops on the flashing-lights warning, before presence starts;
    # the menus' scripted run follows it past the warning.
    ! grep -q "Discord Client initialized" out.txt || fail "the title screen skipped the flashing-lights warning"
    [ ! -d crash ] || fail "a crash report was written"
fi
echo PASS
