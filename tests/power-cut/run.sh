#!/usr/bin/env bash
# Power cuts during and seconds after switches, in the emulated machine of
# scripts/lib/emulated-machine.sh, with the 32-bit switching code under 32-bit Wine.
#
# Each game folder is a disk image of its own (ext4), made here with the game's files and the
# replacement tree (disks.sh). The machine switches every disk (tests/power-cut/guest.sh) and then
# restarts at once, so that nothing the guest kernel held in memory reaches the disks, as when the
# power goes. Those cuts sample a few moments. The boot also records, block by block, every write
# of a switch on disks of their own (record-disks.sh: ext4 mounted as the game disks are and with
# its defaults, FAT32 and exFAT; the rain group's two files and the colour group's one).
#
# Then judge.py, here, reads each game disk as the next start of the computer would find it (its
# journal replayed by e2fsck, as the mount would), and replays each log cut at every write and with
# the writes between two flushes in other orders; it judges every such state by one set of rules,
# with a next click of the switching code under this machine's Wine in each distinct game folder.
#
# Usage: run.sh RUNNER WORK_FOLDER [HOST_RUNNER], RUNNER being the 32-bit tests/switch_runner.exe
# and HOST_RUNNER the one this machine's Wine runs (RUNNER where it runs 32-bit programs, the
# 64-bit build's elsewhere), for the next clicks.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$(realpath "$1")
work=$(realpath -m "$2")
source "$root/scripts/lib/emulated-machine.sh"
source "$root/tests/power-cut/disks.sh"
source "$root/tests/power-cut/record-disks.sh"
# It runs beside the native tests.
emulated_machine_processors=1
if [ -n "${3:-}" ]; then
    host_runner=$(realpath "$3")
elif [ "$(wine_runnable_preset)" = win32 ]; then
    host_runner=$runner
else
    host_runner=$root/build/win64/tests/switch_runner.exe
fi

"$root/scripts/make-emulated-machine.sh"
machine=$root/build/emulated

rm -rf "$work"
mkdir -p "$work/results" "$work/disks"

# A game folder before the switch of its plan, on an ext4 image of its own; each disk's files
# have bytes of their own.
drives=()
while read -r disk option _; do
    random_bytes "$work/disks/bytes-$disk" cut_kib "$option" "$(other_option "$option")"
    game_folder_before "$work/disks/$disk" "$option" "$work/disks/bytes-$disk"
    mkfs.ext4 -q -F -L "game-$disk" -d "$work/disks/$disk" "$work/disks/$disk.img" 64M >/dev/null
    drives+=($(emulated_disk "$work/disks/$disk.img" "game-$disk" cache=writeback))
done <<<"$cut_plan"
# The disks whose switches are recorded, which only the first boot has.
recorded=$(make_record_disks "$work/record")
while read -r serial image; do
    drives+=($(emulated_disk "$image" "$serial" cache=writeback))
done <<<"$recorded"
drives+=(-drive "$(wine_prefix_disk "$machine")")

# The guest's job: record the switches of record_plan, switch every game disk, cut the power.
{
    echo "export DUZURUZ_WAIT_FACTOR=$emulated_machine_wait_factor"
    printf 'exec bash %q /run/results %q %q\n' "$root/tests/power-cut/guest.sh" "$runner" \
        "$work/record"
} >"$work/results/job.sh"
: >"$work/results/output.log"
started=$SECONDS
run_emulated_machine "$machine" "$work/results" 900 "${drives[@]}" >/dev/null || true
echo "The machine's boot, its switches and the cut: $((SECONDS - started)) s" >&2
cat "$work/results/guest.log" >&2

# What the guest's switches showed, and when the power went.
failures=0
fail() { echo "  FAILED: $*" >&2; failures=$((failures + 1)); }
cut_at=$(cat "$work/results/cut" 2>/dev/null || echo 0)
while read -r disk option when _; do
    if [ "$when" = after ]; then
        ended=$(cat "$work/results/switch-$disk.ended" 2>/dev/null || echo 0)
        timing=$(awk -v c="$cut_at" -v e="$ended" 'BEGIN { printf "cut %.1f s after the switch ended", c - e }')
    else
        told=$(awk -v d="$disk" '$1 == d { print $2 }' "$work/results/during.started" 2>/dev/null)
        timing=$(awk -v c="$cut_at" -v t="${told:-0}" 'BEGIN { printf "cut %.2f s after the switch was told to go", c - t }')
    fi
    echo "Disk game-$disk, $option, $timing: $(grep -h 'took\|^[A-Z]' "$work/results/switch-$disk.txt" | grep -v ready | tr '\n' ' ')" >&2
done <<<"$cut_plan"
while read -r disk _; do
    if ! status=$(cat "$work/results/record-$disk.status" 2>/dev/null); then
        fail "no switch was recorded on disk record-$disk"
    elif [ "$status" != 0 ]; then
        fail "the recorded switch on record-$disk showed: $(cat "$work/results/record-$disk.txt")"
    fi
done <<<"$record_plan"

# Every state a cut leaves, judged here with this machine's Wine (the session CTest runs the tests
# in, or one of this script's own).
[ -n "${WINELOADER:-}" ] || start_wine_session "$work/wine-prefix" "$(wine_runnable_preset)"
disks=()
while read -r disk option _; do
    disks+=(--cut "$disk" "$option" "$work/disks/$disk.img" "$work/disks/$disk")
done <<<"$cut_plan"
while read -r disk kind option options; do
    disks+=(--recorded "$disk" "$kind" "$option" "$options" "$work/record/$disk.blank"
        "$work/record/$disk.img" "$work/record/$disk")
done <<<"$record_plan"
started=$SECONDS
echo "Judging every state; the next clicks run $host_runner" >&2
python3 -B "$root/tests/power-cut/judge.py" "$host_runner" "$work" "${disks[@]}" >&2 ||
    fail "bad states of a cut (above)"
echo "The states judged: $((SECONDS - started)) s" >&2
[ "$failures" -eq 0 ]
