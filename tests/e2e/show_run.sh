#!/usr/bin/env bash
# The show from the launcher: "Start!" loads the production behind its loading screen and plays;
# after ten seconds Escape ends the run with the closing lines. The sound device is SDL's disk
# driver at about real time, and what it was handed begins with the soundtrack's first samples.
source "$(dirname "$0")/common.bash" "$1" "$2"
RAW=$(mktemp)
REF=$(mktemp --suffix=.wav)
trap 'cleanup; rm -f "$RAW" "$REF"' EXIT
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW" SDL_DISKAUDIODELAY=23

start_windowed
wait_log "[Demo Init]" 120
sleep 10
xdotool mousemove --window "$WIN" 400 300 key Escape
wait_exit 30
[[ "$DEMO_STATUS" == 0 ]] || fail "exit status $DEMO_STATUS after Escape"
for line in "Duration : " "Average FPS = " "[Shutting Down]" "[Application End]"; do
  grep -qF -- "$line" "$LOG" || fail "no '$line'"
done
grep -Eq "^Duration : \([0-9]+\)-\[00:(0[5-9]|1[0-9]):[0-9]{3}\]$" "$LOG" || fail "the show did not play about 10 s"
! grep -q "Message from demosys" "$LOG" || fail "the load reported a failure"
! grep -qi "uniform not found" "$LOG" || fail "a shader uniform was not found"

# The music as the encoder's own decoder reads it, against what the demo played.
lame --quiet --decode "$SRC/resources/sound/korvane-brimlock.mp3" "$REF" || fail "cannot decode the music"
python3 - "$RAW" "$REF" <<'PY' || fail "the sound played is not the music's beginning"
import struct, sys
raw = open(sys.argv[1], 'rb').read()
wav = open(sys.argv[2], 'rb').read()
played = struct.unpack('<%dh' % (len(raw) // 2), raw[:len(raw) // 4 * 4])
data = wav.find(b'data')
music = struct.unpack('<%dh' % (4096 * 2), wav[data + 8:data + 8 + 4096 * 4])
# Silence is written while the music is paused before the start: skip whole silent frames.
start = 0
while start + 1 < len(played) and played[start] == 0 and played[start + 1] == 0:
    start += 2
head = played[start:start + len(music)]
if len(head) < len(music):
    sys.exit("only %d samples after the silence" % len(head))
worst = max(abs(a - b) for a, b in zip(head, music))
print("first %d frames after %d silent ones differ by at most %d" % (len(music) // 2, start // 2, worst))
sys.exit(0 if worst <= 4 else 1)
PY
echo "PASS"
