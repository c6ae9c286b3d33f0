#!/usr/bin/env bash
# "Start!" in windowed mode: the window opens and the main loop runs; a resize re-letterboxes;
# Escape ends the run with the closing lines and exit status 0.
source "$(dirname "$0")/common.bash" "$1" "$2"

start_demo
gui=$(find_window "Korvane Demosys v.1.0" 20) || true
[[ -n "$gui" ]] || fail "the launcher did not appear"
click "$gui" 190 175   # untick "Fullscreen: "
click "$gui" 172 260   # "Start!"

win=$(find_window "Korvane Demosystem" 30) || true
[[ -n "$win" ]] || fail "the demo window did not appear"
wait_log "[Demo Init]" 60
grep -q "^\[Supported OpenGL Extensions\]" "$LOG" || fail "no extension record"
grep -q "^GL_MAX_TEXTURE_SIZE \.* [0-9]" "$LOG" || fail "no limits table"

xdotool windowsize "$win" 800 600
wait_log "Screen resize (800,600)" 20

sleep 1.5   # over a second of frames, so the average frame rate is a number
xdotool mousemove --window "$win" 400 300 key Escape
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Escape"
for line in "Duration : " "Average FPS = " "[Shutting Down]" "[Application End]"; do
  grep -qF -- "$line" "$LOG" || fail "no '$line'"
done
grep -Eq "^Average FPS = [0-9.]+$" "$LOG" || fail "no frames were drawn"
! grep -q "Message from demosys" "$LOG" || fail "the load reported a failure"
echo "PASS"
