#!/usr/bin/env bash
# Without a graphical display the program says so and stops, rather than drawing into the
# terminal: with no X display at all, and when SDL is left with only its text driver.
source "$(dirname "$0")/common.bash" "$1" "$2"

(cd "$SRC" && env -u DISPLAY timeout 20 "$BUILD/demo") >"$LOG" 2>&1 && fail "ran without a display"
grep -q "^No display: the demo needs an X display, and DISPLAY is not set.$" "$LOG" || fail "no clear message without a display"

export SDL_VIDEODRIVER=caca
start_launcher
press_start windowed
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS"
grep -q "^No graphical display (SDL offers only its text driver 'caca')" "$LOG" || fail "no clear message for the text driver"
grep -Eq "^Failed to open screen : [0-9]+x[0-9]+Failed to initialize SDL!$" "$LOG" || fail "no loader message"
! grep -q "OpenGL version" "$LOG" || fail "went on after the screen failed"
echo "PASS"
