#!/usr/bin/env bash
# demotool play on the tests' small production, driven by keys: pause holds the time and seeking
# moves it; a shader broken on disk and reloaded with F5 is reported while the show keeps
# drawing with its last good program; F5 after the fix builds it again.
source "$(dirname "$0")/common.bash" "$1" "$2"
TOOL="$BUILD/tests/demotool_fixture"
[[ -x "$TOOL" ]] || fail "$TOOL is not built"
FIX=$(mktemp -d)
trap 'cleanup; rm -rf "$FIX"' EXIT
"$TOOL" make "$FIX" || fail "the fixture could not be made"

(cd "$FIX" && exec "$TOOL" play --size 640x360 --sections sections.txt --shots "$FIX/shot-") >"$LOG" 2>&1 &
DEMO_PID=$!
win=$(find_window "demotool play" 30) || true
[[ -n "$win" ]] || fail "the player window did not appear"
wait_log "[Demo Init]" 30

press() { xdotool mousemove --window "$win" 100 100 key "$1"; }
ms() { awk -F: '{ print $1 * 60000 + $2 * 1000 + $3 }' <<<"$1"; }
# last_time TEXT: the time on the last log line "play: TEXT mm:ss:mmm".
last_time() { grep -o "play: $1 [0-9:]*" "$LOG" | tail -1 | awk '{ print $NF }'; }
# count TEXT: how many log lines contain TEXT.
count() { grep -cF -- "$1" "$LOG" || true; }
# wait_count TEXT N: waits until TEXT is on N lines.
wait_count() {
  local deadline=$((SECONDS + 15))
  until (( $(count "$1") >= $2 )); do
    ((SECONDS < deadline)) || fail "no ${2}th '$1'"
    sleep 0.2
  done
}

# shot N: takes screenshot number N and prints its file, the show's time and the frame count.
shot() {
  press F12; wait_count "play: screenshot" "$1"
  grep "play: screenshot" "$LOG" | tail -1 | awk '{ print $3, $5, $NF }'
}

sleep 1
press space; wait_count "play: paused at" 1
paused=$(last_time "paused at")
read -r _ t1 f1 < <(shot 1)
sleep 1
read -r _ t2 f2 < <(shot 2)
[[ "$t1" == "$paused" && "$t2" == "$paused" ]] || fail "pause did not hold the time ($paused: $t1, then $t2)"
(( f2 > f1 )) || fail "no frames were drawn while paused"
press space; wait_count "play: resumed at" 1
# The clock takes up the music's own position again: within a few milliseconds of the picture.
(( $(ms "$(last_time "resumed at")") - $(ms "$paused") < 20 )) || fail "resumed at $(last_time "resumed at") after $paused"

press space; wait_count "play: paused at" 2
paused=$(last_time "paused at")
press Right; wait_count "play: seek to" 1
(( $(ms "$(last_time "seek to")") == $(ms "$paused") + 1000 )) || fail "Right moved $paused to $(last_time "seek to")"
press Left; wait_count "play: seek to" 2
(( $(ms "$(last_time "seek to")") == $(ms "$paused") )) || fail "Left did not move back to $paused"

read -r good _ goodFrame < <(shot 3)

cp "$FIX/resources/shaders/Warpspeed.frag" "$FIX/Warpspeed.frag.good"
echo "this line does not compile" >>"$FIX/resources/shaders/Warpspeed.frag"
press F5; wait_log "Error while recompiling 'warpspeed_shader'" 15
read -r broken _ brokenFrame < <(shot 4)
(( brokenFrame > goodFrame )) || fail "the show stopped drawing after the failed reload"
cmp -s "$good" "$broken" || fail "the broken shader did not keep its last good program"

cp "$FIX/Warpspeed.frag.good" "$FIX/resources/shaders/Warpspeed.frag"
press F5; wait_log "[Reloading Shaders] ... Done!" 15
read -r fixed _ _ < <(shot 5)
cmp -s "$good" "$fixed" || fail "the fixed shader does not draw as before"

press Escape
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Escape"
echo "PASS"
