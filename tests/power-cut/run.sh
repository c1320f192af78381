#!/usr/bin/env bash
# Power cuts during and seconds after switches, in the emulated machine of
# scripts/lib/emulated-machine.sh, with the 32-bit switching code under 32-bit Wine.
#
# Each game folder is a disk image of its own (ext4), made here with the game's files and the
# replacement tree. The machine switches every disk (tests/power-cut/guest.sh) and then restarts
# at once, so that nothing the guest kernel held in memory reaches the disks, as when the power
# goes. Then after_cut.py reads each disk here as the next start of the computer would find it
# (its journal replayed by e2fsck, as the mount would), lists every file, clicks again with the
# switching code under this machine's Wine, and lists them again. This script then checks what
# each disk held: after the cut, every game file whole (its old bytes or its new ones) or missing
# with its old bytes beside it, and the replacement tree as it was; after the next click, the
# option's bytes in place and nothing else beside them.
#
# Those cuts sample a few moments. The boot also records, block by block, every write of a
# switch on five disks of their own (record-disks.sh: ext4 mounted as the game disks are and with
# its defaults, FAT32 and exFAT; the rain group's two files and the colour group's one), and
# replay.py then replays each log here, cut at every write and with the writes between two
# flushes in other orders, and judges every state a cut may leave, with a next click each.
#
# Usage: run.sh RUNNER WORK_FOLDER [HOST_RUNNER], RUNNER being the 32-bit tests/switch_runner.exe
# and HOST_RUNNER the one this machine's Wine runs (RUNNER where it runs 32-bit programs, the
# 64-bit build's elsewhere), for the next clicks after the cut and after each state of a recorded
# switch.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runner=$(realpath "$1")
work=$2
source "$root/scripts/lib/emulated-machine.sh"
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

# disk option when [seconds before the cut]. "after": switched to its end, then the machine runs
# on for at least three seconds; "during": told to go that long before the cut (a little less in
# fact, as the guest's clock and processes are slow: the output gives the real time).
plan='1 Colour16 after
2 RainRemove after
3 ColourDefault after
4 RainKeep after
5 Colour16 during 0.05
6 RainRemove during 0.25
7 ColourDefault during 0.45
8 RainKeep during 0.65'

# Each group's two options, the tree files of each, and the game files they replace.
declare -A group_of=([Colour16]=colour [ColourDefault]=colour [RainRemove]=rain [RainKeep]=rain)
declare -A other=([Colour16]=ColourDefault [ColourDefault]=Colour16 [RainRemove]=RainKeep
    [RainKeep]=RainRemove)
declare -A tree_folder=([Colour16]=Colour/16 [ColourDefault]=Colour/Default
    [RainRemove]=Rain_Litter/Remove [RainKeep]=Rain_Litter/Keep)
declare -A targets=([colour]="models/generic.txd" [rain]="models/particle.txd data/particle.cfg")
# Sizes in KiB: large enough that a copy takes a while, each file of its own size.
declare -A size_kib=([Colour16/generic.txd]=4096 [ColourDefault/generic.txd]=6144
    [RainRemove/particle.txd]=2048 [RainKeep/particle.txd]=3072
    [RainRemove/particle.cfg]=48 [RainKeep/particle.cfg]=64)

rm -rf "$work"
mkdir -p "$work/results" "$work/disks"
echo "$plan" >"$work/results/plan"

# A game folder holding the other option of the group, on an image of its own. Its expected
# files are listed as sha256sum would list them from the guest's /run/games.
while read -r disk option _; do
    game=$work/disks/$disk
    for choice in "$option" "${other[$option]}"; do
        for target in ${targets[${group_of[$option]}]}; do
            name=${target#*/}
            file=$game/Duzuruzo5/${tree_folder[$choice]}/$name
            mkdir -p "$(dirname "$file")"
            head -c "$((size_kib[$choice/$name] * 1024))" /dev/urandom >"$file"
            mkdir -p "$game/${target%/*}"
            [ "$choice" = "$option" ] || cp "$file" "$game/$target"
        done
    done
    mkfs.ext4 -q -F -L "game-$disk" -d "$game" "$work/disks/$disk.img" 64M >/dev/null
    drives+=($(emulated_disk "$work/disks/$disk.img" "game-$disk" cache=writeback))
done <<<"$plan"

# The disks whose switches are recorded, which only the first boot has (record-disks.sh).
source "$root/tests/power-cut/record-disks.sh"
make_record_disks "$work"
drives+=(-drive "$(wine_prefix_disk "$machine")")

# The guest's job: record the switches of record-disks.sh, switch every game disk, cut the power.
{
    echo "export DUZURUZ_WAIT_FACTOR=$emulated_machine_wait_factor"
    printf 'exec bash %q /run/results %q\n' "$root/tests/power-cut/guest.sh" "$runner"
} >"$work/results/job.sh"
: >"$work/results/output.log"
started=$SECONDS
run_emulated_machine "$machine" "$work/results" 900 "${drives[@]}" "${record_drives[@]}" \
    >/dev/null || true
echo "The machine's boot, its switches and the cut: $((SECONDS - started)) s" >&2
cat "$work/results/guest.log" >&2

# The next start, here: the disks as it finds them, and the next clicks, with this machine's Wine
# (the session CTest runs the tests in, or one of this script's own).
[ -n "${WINELOADER:-}" ] || start_wine_session "$work/wine-prefix" "$(wine_runnable_preset)"
started=$SECONDS
python3 -B "$root/tests/power-cut/after_cut.py" "$work" "$host_runner" >&2
echo "The disks read after the cut, and clicked again: $((SECONDS - started)) s" >&2

# What the checks compare with: the hash of every file the host made.
declare -A made=()
while read -r hash path; do made[$path]=$hash; done < <(cd "$work/disks" && find . -mindepth 2 \
    -type f -path './[0-9]*/*' -print0 | sort -z | xargs -0 sha256sum)
listed() { # listing path: the file's hash in the listing, or nothing
    awk -v p="$2" '$2 == p { print $1 }' "$work/results/$1"
}

failures=0 damaged=0
fail() { echo "  FAILED: $*" >&2; failures=$((failures + 1)); }
cut_at=$(cat "$work/results/cut" 2>/dev/null || echo 0)
while read -r disk option when seconds; do
    group=${group_of[$option]}
    if [ "$when" = after ]; then
        ended=$(cat "$work/results/switch-$disk.ended" 2>/dev/null || echo 0)
        timing=$(awk -v c="$cut_at" -v e="$ended" 'BEGIN { printf "cut %.1f s after the switch ended", c - e }')
    else
        told=$(awk -v d="$disk" '$1 == d { print $2 }' "$work/results/during.started" 2>/dev/null)
        timing=$(awk -v c="$cut_at" -v t="${told:-0}" 'BEGIN { printf "cut %.2f s after the switch was told to go", c - t }')
    fi
    echo "Disk $disk, $option, $timing: $(grep -h 'took\|^[A-Z]' "$work/results/switch-$disk.txt" | grep -v ready | tr '\n' ' ')" >&2
    for target in ${targets[$group]}; do
        name=${target#*/}
        old=${made[./$disk/Duzuruzo5/${tree_folder[${other[$option]}]}/$name]}
        new=${made[./$disk/Duzuruzo5/${tree_folder[$option]}/$name]}
        here=$(listed after-cut "./$disk/$target")
        aside=$(listed after-cut "./$disk/$target.duzuruz-aside")
        state="$target: "
        case $here in
        "$old") state+=old ;; "$new") state+=new ;; "") state+=missing ;; *) state+=DAMAGED ;;
        esac
        case $aside in
        "") ;; "$old") state+=", old aside" ;; "$new") state+=", new aside" ;; *) state+=", DAMAGED aside" ;;
        esac
        [ -z "$(listed after-cut "./$disk/$target.duzuruz-new")" ] || state+=", a copy beside"
        echo "  after the cut: $state" >&2
        if [ -n "$here" ] && [ "$here" != "$old" ] && [ "$here" != "$new" ]; then
            fail "$target on disk $disk is neither its old nor its new bytes"
            damaged=$((damaged + 1))
        elif [ -z "$here" ] && [ "$aside" != "$old" ]; then
            fail "$target on disk $disk is missing and its old bytes are not beside it"
            damaged=$((damaged + 1))
        elif [ -n "$aside" ] && [ "$aside" != "$old" ]; then
            fail "the file aside of $target on disk $disk is not its old bytes"
        fi
        [ "$(listed after-click "./$disk/$target")" = "$new" ] ||
            fail "$target on disk $disk does not hold $option's bytes after the next click"
    done
    # The tree is never written; beside the game files nothing is left after the next click.
    for path in "${!made[@]}"; do
        case $path in ./$disk/Duzuruzo5/*) ;; *) continue ;; esac
        for listing in after-cut after-click; do
            [ "$(listed $listing "$path")" = "${made[$path]}" ] || fail "$path changed ($listing)"
        done
    done
    stray=$(awk -v d="./$disk/" 'index($2, d) == 1 && $2 !~ /\/Duzuruzo5\//' \
        "$work/results/after-click" | awk '{ print $2 }' | grep -v -x -F \
        -e "./$disk/models/generic.txd" -e "./$disk/models/particle.txd" \
        -e "./$disk/data/particle.cfg" || true)
    [ -z "$stray" ] || fail "left beside the game files of disk $disk after the next click: $stray"
    [ "$(cat "$work/results/click-$disk.status" 2>/dev/null)" = 0 ] ||
        fail "the next click on disk $disk showed: $(cat "$work/results/click-$disk.txt" 2>/dev/null)"
done <<<"$plan"

echo "$damaged game files damaged by the cut; $failures failed checks." >&2

# Every state a cut during the recorded switches may leave, judged with this machine's Wine.
for disk in $(cut -d' ' -f1 "$work/results/record-plan"); do
    if ! status=$(cat "$work/results/record-$disk.status" 2>/dev/null); then
        fail "no switch was recorded on disk record-$disk"
    elif [ "$status" != 0 ]; then
        fail "the recorded switch on record-$disk showed: $(cat "$work/results/record-$disk.txt")"
    fi
done
started=$SECONDS
echo "Replaying the recorded switches; the next clicks run $host_runner" >&2
python3 -B "$root/tests/power-cut/replay.py" "$work" "$host_runner" >&2 ||
    fail "bad states of a cut during the recorded switches (above)"
echo "Replay of the recorded switches: $((SECONDS - started)) s" >&2
[ "$failures" -eq 0 ]
