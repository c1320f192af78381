#!/usr/bin/env bash
# Runs inside the emulated machine (started by scripts/test-emulated.sh): the CTest suite of the
# 32-bit build the host made, under the host's own 32-bit Wine, but for the checks of what the
# host built. Everything it prints goes to the serial console and to RESULTS/output.log, where
# the host shows it; the suite's exit code goes to RESULTS/exit-code.
set -uo pipefail
results=$1
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

run_suite() { # ctest-argument...
    echo "emulated machine: $(uname -r), $(nproc) processors, up $(cut -d' ' -f1 /proc/uptime) s"
    source scripts/lib/wine-session.sh
    preset=$(wine_runnable_preset)
    if [ "$preset" != win32 ]; then
        echo "32-bit Wine does not run in the emulated machine either." >&2
        return 1
    fi

    # The host built everything just before and the guest sees the same files: nothing to build
    # but the commit's time, which is read at every build (and relinks the program only when it
    # changed, which a dry run cannot tell).
    local stale
    stale=$(ninja -C build/win32 -n -d explain 2>&1 | grep '^ninja explain:' |
        grep -v -e commit_time -e 'commit-time.txt is dirty' -e 'duzuruz o5.exe is dirty')
    if [ -n "$stale" ]; then
        echo "The 32-bit build is not up to date in the emulated machine:" >&2
        echo "$stale" | head -20 >&2
    fi

    # The 32-bit prefix made once, on the disk the host attached (emulated-machine.sh); what the
    # tests write to it goes with the machine.
    if [ ! -f /run/wine/prefix/system.reg ]; then
        echo "No Wine prefix in the emulated machine: its disk is missing." >&2
        return 1
    fi
    start_wine_session /run/wine/prefix win32
    echo "emulated machine: Wine is ready, up $(cut -d' ' -f1 /proc/uptime) s"
    # The checks of what the host built (label build-output) ran on the host, and so did the
    # power-cut test (label host), which boots an emulated machine of its own. Here run the test
    # programs that run the 32-bit code, each whole, the interruption test with a shorter campaign
    # of kills at random moments (its kills at each boundary between two steps all run): the whole
    # one ran on the host, against the same switching code. Three at a time on the machine's two
    # processors: much of a test's time there is a wait that uses neither (the program waiting out
    # a hold, a test letting the screen settle), and the tests that take the screen run one at a
    # time anyway.
    unrandomized env DUZURUZ_KILLS_PER_GROUP=2 ctest --preset win32 -j 3 \
        --label-exclude "build-output|host" "$@"
}

# The Wine session ends with run_suite's subshell, so nothing holds the pipe open after it.
run_suite "$@" 2>&1 | tee -a "$results/output.log" >/dev/console
echo "${PIPESTATUS[0]}" >"$results/exit-code"
