#!/usr/bin/env bash
# Runs the tests of the shipped 32-bit build that run its code inside a small emulated machine, for
# hosts whose kernel runs no 32-bit code (scripts/test.sh calls it there after the native run,
# which checked what the build made). The machine's kernel, initramfs and Wine prefix are made
# once and kept in build/emulated; the guest's console goes to build/emulated/console.log.
# Arguments go to ctest, as with scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/emulated-machine.sh

# Booting (seconds) and the suite (minutes), with room to spare on a loaded machine.
time_limit=2700

# Every start of a program costs seconds there: each test program runs whole.
cmake --preset win32 -DDUZURUZ_WHOLE_PROGRAM_TESTS=ON >/dev/null
cmake --build --preset win32 >/dev/null
scripts/make-emulated-machine.sh
machine="$root/build/emulated"

share="$machine/results"
rm -rf "$share" && mkdir -p "$share"
: >"$share/output.log"
# The guest's /init runs this job, in the guest's view of the host's files.
{
    echo "export DUZURUZ_WAIT_FACTOR=$emulated_machine_wait_factor"
    printf 'exec %q /run/results' "$root/scripts/lib/guest-tests.sh"
    printf ' %q' "$@"
    echo
} >"$share/job.sh"

echo "Running the 32-bit build's tests in an emulated machine (a few minutes; the guest's console" \
     "is in build/emulated/console.log)" >&2
started=$SECONDS
status=0
run_emulated_machine "$machine" "$share" "$time_limit" -drive "$(wine_prefix_disk "$machine")" ||
    status=$?
echo "The emulated machine ran for $((SECONDS - started)) s." >&2

if [ "$status" -eq 124 ]; then
    echo "The emulated machine did not finish within $time_limit s and was stopped." >&2
elif [ "$status" -ne 0 ]; then
    echo "QEMU failed with status $status." >&2
fi
if [ ! -s "$share/exit-code" ]; then
    echo "The tests in the emulated machine did not finish. The end of its console:" >&2
    tail -n 40 "$machine/console.log" >&2
    exit 1
fi
exit "$(cat "$share/exit-code")"
