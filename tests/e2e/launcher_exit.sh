#!/usr/bin/env bash
# "Exit!" in the launcher ends the program at once, without a demo window; without any display
# the program says so instead of drawing into the terminal.
source "$(dirname "$0")/common.bash" "$1" "$2"

start_demo
gui=$(find_window "Korvane Demosys v.1.0" 20) || true
[[ -n "$gui" ]] || fail "the launcher did not appear"
click "$gui" 272 260   # "Exit!"
wait_exit 20
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Exit!"
grep -qx "Quit demo" "$LOG" || fail "no 'Quit demo'"
! grep -q "Run demo\|OpenGL version" "$LOG" || fail "the demo started after Exit!"

(cd "$SRC" && env -u DISPLAY timeout 20 "$BUILD/demo") >"$LOG" 2>&1 && fail "ran without a display"
grep -q "No display" "$LOG" || fail "no clear message without a display"
echo "PASS"
