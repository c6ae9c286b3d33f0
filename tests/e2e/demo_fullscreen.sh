#!/usr/bin/env bash
# "Start!" with the launcher's defaults: full screen at the first listed mode (under Xvfb the
# screen's own size), covering the screen; Escape ends the run with exit status 0.
source "$(dirname "$0")/common.bash" "$1" "$2"

size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
start_launcher
press_start

wait_log "[Demo Init]" 60
# The full screen has no title: look for a window of the screen's size at the origin.
xwininfo -root -tree | grep -q " ${size}+0+0 " || fail "no ${size} window covers the screen"

sleep 1.5
xdotool mousemove 10 10 key Escape
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Escape"
grep -qF "[Application End]" "$LOG" || fail "no '[Application End]'"
grep -Eq "^Average FPS = [0-9.]+$" "$LOG" || fail "no frames were drawn"
! grep -q "Message from demosys" "$LOG" || fail "the load reported a failure"
echo "PASS"
