#!/bin/sh
# Runs one drawn test with no display server: under CI it must fail (a broken X server must
# not give a green run, not even by SDL drawing off screen instead), elsewhere it is skipped
# when nothing at all can be drawn.
# Usage: drawn_test_without_display.sh <test binary> <gtest filter>
set -u
bin=$1
filter=$2
status=0
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$bin" --gtest_filter="$filter" 2>&1
}
expect_failure() {
    out=$(run "$@")
    rc=$?
    case $rc:$out in
        0:*) echo "$out"; echo "FAIL ($*): the drawn test passed without a display server"; status=1 ;;
        *"no display available under CI"*) echo "ok ($*): failed" ;;
        *) echo "$out"; echo "FAIL ($*): it failed, but not for the missing display"; status=1 ;;
    esac
}

expect_failure CI=true                     # SDL would fall back to drawing off screen
expect_failure CI=true SDL_VIDEODRIVER=x11 # nothing answers at all

out=$(run -u CI SDL_VIDEODRIVER=x11)
rc=$?
case $rc:$out in
    0:*"[  SKIPPED ] 1 test"*) echo "ok (outside CI): skipped" ;;
    *) echo "$out"; echo "FAIL (outside CI): the drawn test was not skipped cleanly"; status=1 ;;
esac
exit $status
