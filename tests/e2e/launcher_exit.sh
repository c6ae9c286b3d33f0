#!/usr/bin/env bash
# "Exit!" in the launcher ends the program at once, without a demo window.
source "$(dirname "$0")/common.bash" "$1" "$2"

start_launcher
click "$GUI" 272 260   # "Exit!"
wait_exit 20
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Exit!"
grep -qx "Quit demo" "$LOG" || fail "no 'Quit demo'"
! grep -q "Run demo\|OpenGL version" "$LOG" || fail "the demo started after Exit!"
echo "PASS"
