#!/usr/bin/env bash
# A damaged or missing production file in resources.7z: after "Start!" the load stops, the closing
# lines name the file, and the program ends with status 0 and no sanitizer report. One run per row,
# each on a copy of the archive with that one entry missing, cut to half, replaced by as many random
# bytes, or (a shader) given a line that does not compile.
source "$(dirname "$0")/common.bash" "$1" "$2"
WORK=$(mktemp -d)
trap 'cleanup; rm -rf "$WORK"' EXIT
(cd "$SRC" && scripts/content >/dev/null)

rows=(
  "resources/objects/Scene4.vbo cut"
  "resources/objects/Scene1.vbo random"
  "resources/objects/Scene6.vbo missing"
  "resources/tracks/track.data cut"
  "resources/tracks/index.list missing"
  "resources/graphics/Credit3.png random"
  "resources/graphics/Greet6.png missing"
  "resources/shaders/PostProcess.frag uncompilable"
  "resources/shaders/Warpspeed.vert missing"
  "resources/sound/korvane-brimlock.mp3 random"
  "resources/sound/korvane-brimlock.mp3 missing"
)

# damage FILE HOW: $WORK/resources.7z, the archive with FILE damaged as HOW says.
damage() {
  local file=$1 how=$2 stage=$WORK/stage
  cp "$SRC/resources.7z" "$WORK/resources.7z"
  if [[ "$how" == missing ]]; then
    7z d "$WORK/resources.7z" "$file" >/dev/null
    return
  fi
  rm -rf "$stage"
  mkdir -p "$stage/$(dirname "$file")"
  local size
  size=$(stat -c %s "$SRC/$file")
  case "$how" in
    cut) head -c $((size / 2)) "$SRC/$file" >"$stage/$file" ;;
    random) python3 -c 'import random, sys; random.seed(22); sys.stdout.buffer.write(random.randbytes(int(sys.argv[1])))' \
              "$size" >"$stage/$file" ;;
    uncompilable) { cat "$SRC/$file"; echo "this line is not GLSL"; } >"$stage/$file" ;;
  esac
  (cd "$stage" && 7z a -ms=off "$WORK/resources.7z" "$file" >/dev/null)
}

for row in "${rows[@]}"; do
  read -r file how <<<"$row"
  damage "$file" "$how"
  start_launcher "$WORK"
  press_start windowed
  wait_exit 180
  [[ "$DEMO_STATUS" == 0 ]] || fail "$row: exit status $DEMO_STATUS"
  grep -qF "[Application End]" "$LOG" || fail "$row: no closing lines"
  sed -n '/^Message from resourceloader$/,$p' "$LOG" | grep -qF "${file##*/}" ||
    fail "$row: no message naming the file"
  ! grep -Eq "terminate called|runtime error|Sanitizer" "$LOG" || fail "$row: aborted or a sanitizer report"
  echo "ok: $row"
done
echo "PASS"
