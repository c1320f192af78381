#!/usr/bin/env bash
# Builds the program and runs every test under Wine inside Xvfb. Installs what is missing first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
source scripts/lib/wine-session.sh

# The shipped program is the 32-bit one; it is always built, and its identity is always checked.
cmake --preset win32 >/dev/null
cmake --build --preset win32
cmake --build --preset win32 --target package # the player's zip, which the tests open
shipped="$root/build/win32/duzuruz o5.exe"

preset=$(wine_runnable_preset)
if [ "$preset" = win64 ]; then
    echo "This machine cannot run 32-bit programs, so neither can Wine here: the tests run the" \
         "64-bit build of the same sources and inspect the 32-bit program's file." >&2
    cmake --preset win64 -DDUZURUZ_SHIPPED_EXE="$shipped" >/dev/null
    cmake --build --preset win64
fi

start_wine_session "$root/build/$preset/wineprefix" "$preset"
ctest --preset "$preset" -j 2 "$@"
