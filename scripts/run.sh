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
    unrandomized "$WINELOADER" "$program"
    exit
fi

unrandomized "$WINELOADER" "$program" &
# The window is made small and takes its final size once its layout is known, and is painted only
# after it is shown: the picture is taken once the window is shown, has kept one place and size
# for a second, and is not all one colour.
screenshot="$root/build/screenshot.png"
rm -f "$screenshot"
seen="" steady=0
for _ in $(seq 300); do
    sleep 0.2
    window=$(xwininfo -name 'Duzuruz o5' 2>/dev/null) || window=""
    if ! grep -q 'Map State: IsViewable' <<<"$window"; then
        steady=0
        continue
    fi
    geometry=$(awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
        /Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h "+" x "+" y}' <<<"$window")
    if [ "$geometry" != "$seen" ]; then
        seen=$geometry steady=0
        continue
    fi
    steady=$((steady + 1))
    [ "$steady" -ge 5 ] || continue
    import -window root -crop "$geometry" +repage "png:$screenshot.new"
    if [ "$(identify -format %k "png:$screenshot.new")" -gt 1 ]; then
        mv "$screenshot.new" "$screenshot"
        break
    fi
done
if [ ! -f "$screenshot" ]; then
    rm -f "$screenshot.new"
    echo "The window was not shown and painted at a steady size within a minute (last seen:" \
        "${seen:-no window})." >&2
    exit 1
fi
echo "The window is open on a virtual screen; its picture ($seen) is in build/screenshot.png"
