# Shared by the end-to-end scripts: start the demo from the project root and drive it with xdotool.
# Usage: source common.bash BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
export SDL_AUDIODRIVER=dummy
LOG=$(mktemp)
DEMO_PID=""
KEEPER_PID=""

fail() { echo "FAIL: $*"; echo "--- demo output ---"; cat "$LOG"; exit 1; }

cleanup() {
  [[ -n "$DEMO_PID" ]] && kill "$DEMO_PID" 2>/dev/null || true
  kill "$KEEPER_PID" 2>/dev/null || true
  rm -f "$LOG"
}
trap cleanup EXIT

[[ -n "${DISPLAY:-}" ]] || fail "no DISPLAY: run under xvfb-run"
[[ -x "$BUILD/demo" ]] || fail "$BUILD/demo is not built"
# An X server resets when its last client leaves, refusing connections meanwhile: stay connected.
xprop -root -spy >/dev/null 2>&1 &
KEEPER_PID=$!

# start_demo [FOLDER]: the demo, in FOLDER (where it reads resources.7z) or the project root.
start_demo() {
  (cd "$SRC" && scripts/content >/dev/null)
  (cd "${1:-$SRC}" && exec "$BUILD/demo") >"$LOG" 2>&1 &
  DEMO_PID=$!
}

# find_window TITLE SECONDS: prints the id of the window with exactly that title.
find_window() {
  timeout "$2" xdotool search --sync --name "^$1\$" 2>/dev/null | head -1
}

# wait_log TEXT SECONDS: waits until the log has a line containing TEXT.
wait_log() {
  local deadline=$((SECONDS + $2))
  until grep -qF -- "$1" "$LOG"; do
    ((SECONDS < deadline)) || fail "no '$1' within $2 s"
    kill -0 "$DEMO_PID" 2>/dev/null || { grep -qF -- "$1" "$LOG" && return 0; fail "demo ended before '$1'"; }
    sleep 0.2
  done
}

# wait_exit SECONDS: waits for the demo to end; its exit status goes to DEMO_STATUS.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$DEMO_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "demo still running after $1 s"
    sleep 0.2
  done
  DEMO_STATUS=0
  wait "$DEMO_PID" || DEMO_STATUS=$?
  DEMO_PID=""
}

# click WINDOW X Y: a left click at window-relative coordinates.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# start_launcher [FOLDER]: starts the demo (as start_demo) and waits for its launcher, whose window
# id goes to GUI.
start_launcher() {
  start_demo "$@"
  GUI=$(find_window "Korvane Demosys v.1.0" 20) || true
  [[ -n "$GUI" ]] || fail "the launcher did not appear"
}

# press_start [windowed]: "Start!" on the launcher, after unticking "Fullscreen: " when asked.
press_start() {
  [[ "${1:-}" == windowed ]] && click "$GUI" 190 175
  click "$GUI" 172 260
}

# start_windowed: the launcher's "Start!" without full screen; the demo window's id goes to WIN.
start_windowed() {
  start_launcher
  press_start windowed
  WIN=$(find_window "Korvane Demosystem" 30) || true
  [[ -n "$WIN" ]] || fail "the demo window did not appear"
}
