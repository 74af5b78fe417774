#!/usr/bin/env bash
# Plays the sandbox in a window of its own X server and drives it the way a
# person would, with xdotool: the arrow key and W held, then a mouse drag in
# the joystick's half of the screen. The game records its input.
#
#   xvfb-run -a -s "-screen 0 1080x1920x24" drive.sh ARMYBASE DATA_DIR RECORDING OUTPUT
set -euo pipefail
GAME="$1" DATA="$2" RECORDING="$3" OUTPUT="$4"
"$GAME" --scene Sandbox --mute --frames 900 --data-dir "$DATA" --record "$RECORDING" --trace-hash 60 >"$OUTPUT" 2>&1 &
pid=$!
window=$(xdotool search --sync --pid "$pid" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool keydown --window "$window" Right
sleep 0.8
xdotool keyup --window "$window" Right keydown --window "$window" w
sleep 0.8
xdotool keyup --window "$window" w
xdotool mousemove --window "$window" 270 700 mousedown 1
for i in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$window" $((270 - i * 8)) $((700 - i * 6))
  sleep 0.08
done
xdotool mouseup 1
wait "$pid"
