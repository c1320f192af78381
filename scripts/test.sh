#!/usr/bin/env bash
# Builds the program and runs every test under Wine inside Xvfb. Installs what is missing first.
# Where this machine's kernel runs no 32-bit code, the 64-bit build's tests run here first, then
# the shipped 32-bit build's in an emulated machine (scripts/test-emulated.sh). A developer may
# skip the emulated run with DUZURUZ_SKIP_EMULATED=1; CI (CI=true) never does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
source scripts/lib/wine-session.sh

# The shipped program is the 32-bit one; it is always built, and its identity is always checked.
# Where its tests run in the emulated machine, each test program runs there whole.
preset=$(wine_runnable_preset)
whole_programs=OFF
[ "$preset" = win32 ] || whole_programs=ON
cmake --preset win32 -DDUZURUZ_WHOLE_PROGRAM_TESTS=$whole_programs >/dev/null
cmake --build --preset win32
cmake --build --preset win32 --target package # the player's zip, which the tests open
shipped="$root/build/win32/duzuruz o5.exe"

if [ "$preset" = win64 ]; then
    echo "This machine cannot run 32-bit programs, so neither can Wine here: the tests run the" \
         "64-bit build of the same sources here, then the 32-bit build in an emulated machine." >&2
    cmake --preset win64 -DDUZURUZ_SHIPPED_EXE="$shipped" >/dev/null
    cmake --build --preset win64
fi

start_wine_session "$root/build/$preset/wineprefix" "$preset"
status=0
ctest --preset "$preset" -j 2 "$@" || status=$?
stop_wine_session
[ "$preset" = win64 ] || exit "$status"

if [ "${DUZURUZ_SKIP_EMULATED:-}" = 1 ] && [ "${CI:-}" != true ]; then
    echo "DUZURUZ_SKIP_EMULATED=1: the 32-bit build's tests in the emulated machine are skipped." >&2
    exit "$status"
fi
scripts/test-emulated.sh "$@" || status=$?
exit "$status"
