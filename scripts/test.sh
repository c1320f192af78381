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
# says which part grew. Beside each, the processors' busy time in it (/proc/stat, every process):
# what the run's parts may overlap is bounded by it.
busy_ticks() {
    awk '/^cpu / { print $2 + $3 + $4 + $7 + $8 + $9 }' /proc/stat
}
ticks_per_second=$(getconf CLK_TCK)
parts=()
part_started=$SECONDS
part_busy=$(busy_ticks)
first_busy=$part_busy
part_done() { # name
    local busy
    busy=$(busy_ticks)
    parts+=("$1: $((SECONDS - part_started)) s ($(((busy - part_busy) / ticks_per_second)) busy)")
    part_started=$SECONDS
    part_busy=$busy
}
print_parts() {
    local line="Time taken:" part
    local all="all told: $SECONDS s ($((($(busy_ticks) - first_busy) / ticks_per_second)) busy)"
    for part in "${parts[@]}" "$all"; do
        line+=" $part,"
    done
    echo "${line%,}; busy: core-seconds of $(nproc) processors" >&2
}
add_exit_trap print_parts

scripts/setup.sh
part_done set-up
source scripts/lib/wine-session.sh

# The power-cut test boots an emulated machine on every machine, and the 32-bit suite does too on
# a machine that cannot run 32-bit code; its Wine prefix is made in it, once in a clone. One
# program (wineboot) takes most of that time, so the prefix is made by a machine of one processor
# while the 32-bit build takes the others: QEMU's translator slows badly when the host's
# processors are all taken, and its own two were seldom both busy, so the two end sooner side by
# side than one after the other.
setsid scripts/make-emulated-machine.sh 1 &
machine_maker=$!
stop_machine_maker() { # QEMU too, should the build fail: setsid gave them a process group
    [ -z "${machine_maker:-}" ] || kill -- "-$machine_maker" 2>/dev/null || true
}
add_exit_trap stop_machine_maker

# The shipped program is the 32-bit one; it is always built, and its identity is always checked.
# Where its tests run in the emulated machine, each test program runs there whole.
preset=$(wine_runnable_preset)
whole_programs=OFF
[ "$preset" = win32 ] || whole_programs=ON
cmake --preset win32 -DDUZURUZ_WHOLE_PROGRAM_TESTS=$whole_programs >/dev/null
cmake --build --preset win32 -j "$(($(nproc) > 1 ? $(nproc) - 1 : 1))"
cmake --build --preset win32 --target package # the player's zip, which the tests open
shipped="$root/build/win32/duzuruz o5.exe"
part_done "32-bit build, beside the emulated machine's making"

# The prefix may take longer than the 32-bit build, so the 64-bit build starts at once, below the
# emulated machine's priority: it takes the processor the 32-bit build leaves, and both once the
# prefix is made.
if [ "$preset" = win64 ]; then
    echo "This machine cannot run 32-bit programs, so neither can Wine here: the tests run the" \
         "64-bit build of the same sources here, then the 32-bit build in an emulated machine." >&2
    cmake --preset win64 -DDUZURUZ_SHIPPED_EXE="$shipped" >/dev/null
    nice -n 10 cmake --build --preset win64
    part_done "64-bit build"
fi
wait "$machine_maker"
machine_maker=
part_done "the rest of the emulated machine's making"

# Three tests at a time on two processors: a test here spends much of its time waiting on
# another process (the Wine server, a program it started, a hold it waits out), while the
# power-cut test's emulated machine of one processor runs beside them for much of the suite.
start_wine_session "$root/build/$preset/wineprefix" "$preset"
status=0
unrandomized ctest --preset "$preset" -j 3 "$@" || status=$?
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
