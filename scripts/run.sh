#!/usr/bin/env bash
# Builds the program and starts it under Wine in a game folder: the one given, or a demo folder of
# placeholder files. With no display it runs on a virtual screen, saves a screenshot of the
# window to build/screenshot.png and closes it. Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
source scripts/lib/wine-session.sh
source scripts/lib/demo-game.sh

preset=$(wine_runnable_preset)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target duzuruz
program="$root/build/$preset/duzuruz o5.exe"

if [ $# -ge 1 ]; then
    game=$(cd "$1" && pwd)
else
    game="$root/build/demo-game"
    [ -d "$game/Duzuruzo5" ] || make_demo_game "$game"
    echo "No game folder given: using the demo folder $game" >&2
fi

had_display=${DISPLAY:-}
start_wine_session "$root/build/$preset/wineprefix" "$preset" use-display
cd "$game"
if [ -n "$had_display" ]; then
    "$WINELOADER" "$program"
    exit
fi

"$WINELOADER" "$program" &
for _ in $(seq 150); do
    geometry=$(xwininfo -name 'Duzuruz o5' 2>/dev/null) && break
    sleep 0.2
done
[ -n "${geometry:-}" ] || { echo "The window did not open." >&2; exit 1; }
sleep 1 # let it finish painting
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
import -window root -crop "${width}x${height}+${x}+${y}" +repage "$root/build/screenshot.png"
echo "The window is open on a virtual screen; its picture is in build/screenshot.png"
