#!/usr/bin/env bash
# "Start!" in windowed mode: the window opens and the main loop runs; a resize re-letterboxes;
# Escape ends the run with the closing lines and exit status 0.
source "$(dirname "$0")/common.bash" "$1" "$2"

start_windowed
wait_log "[Demo Init]" 60
grep -q "^\[Supported OpenGL Extensions\]" "$LOG" || fail "no extension record"
grep -q "^GL_MAX_TEXTURE_SIZE \.* [0-9]" "$LOG" || fail "no limits table"

xdotool windowsize "$WIN" 800 600
wait_log "Screen resize (800,600)" 20

sleep 1.5   # over a second of frames, so the average frame rate is a number
xdotool mousemove --window "$WIN" 400 300 key Escape
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Escape"
for line in "Duration : " "Average FPS = " "[Shutting Down]" "[Application End]"; do
  grep -qF -- "$line" "$LOG" || fail "no '$line'"
done
grep -Eq "^Average FPS = [0-9.]+$" "$LOG" || fail "no frames were drawn"
! grep -q "Message from demosys" "$LOG" || fail "the load reported a failure"
echo "PASS"
