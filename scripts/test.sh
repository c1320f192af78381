#!/usr/bin/env bash
# Builds the program and runs every test under Wine inside Xvfb. Installs what is missing first.
# Where this machine's kernel runs no 32-bit code, the 64-bit build's tests run here first, then
# the shipped 32-bit build's in an emulated machine (scripts/test-emulated.sh). A developer may
# skip the emulated run with DUZURUZ_SKIP_EMULATED=1; CI (CI=true) never does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/exit-trap.sh

# What each part of the run took, printed as the run ends (passed or not), so that a slow run
# says which part grew.
parts=()
part_started=$SECONDS
part_done() { # name
    parts+=("$1: $((SECONDS - part_started)) s")
    part_started=$SECONDS
}
print_parts() {
    local line="Time taken:" part
    for part in "${parts[@]}" "all told: $SECONDS s"; do
        line+=" $part,"
    done
    echo "${line%,}" >&2
}
add_exit_trap print_parts

scripts/setup.sh
part_done set-up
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
part_done build

# The power-cut test boots an emulated machine on every machine, and the 32-bit suite does too on
# a machine that cannot run 32-bit code; its Wine prefix is made in it, once in a clone. That is
# done here, with nothing beside it: QEMU's translator took about three minutes for it while the
# other tests took the CPUs it needed, and a little over one alone.
scripts/make-emulated-machine.sh
part_done "emulated machine"

start_wine_session "$root/build/$preset/wineprefix" "$preset"
status=0
unrandomized ctest --preset "$preset" -j 2 "$@" || status=$?
stop_wine_session
part_done "$preset suite"
[ "$preset" = win64 ] || exit "$status"

if [ "${DUZURUZ_SKIP_EMULATED:-}" = 1 ] && [ "${CI:-}" != true ]; then
    echo "DUZURUZ_SKIP_EMULATED=1: the 32-bit build's tests in the emulated machine are skipped." >&2
    exit "$status"
fi
scripts/test-emulated.sh "$@" || status=$?
part_done "emulated 32-bit suite"
exit "$status"
