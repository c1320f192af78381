#!/usr/bin/env bash
# Runs inside the emulated machine of tests/power-cut/run.sh, as its job: guest.sh RESULTS RUNNER
# RECORD_FOLDER records a switch on each disk of record_plan (disks.sh) with guest-record.sh, which
# puts the game folder RECORD_FOLDER/<n> on disk n first; then it switches every game disk of
# cut_plan with RUNNER, and cuts the power.
# The game disks are the virtio disks whose serial is "game-<n>"; each is switched to its option
# "after" (to the end, one after another, seconds before the cut) or "during" (begun a given
# number of seconds before the cut, all such at once). What each switch shows goes to
# RESULTS/switch-<n>.txt, when it ended to switch-<n>.ended, when each "during" was told to go to
# during.started, and when the power was cut to cut. Everything this prints goes to
# RESULTS/guest.log, which the host shows.
set -uo pipefail
results=$1
runner=$2
record_folder=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
exec >>"$results/guest.log" 2>&1
source "$root/tests/power-cut/disks.sh"

# What runs often here uses bash's own reads and clock, not programs: every program started takes
# from the machine's one processor what the Wine programs being waited for need.
# Times are seconds since the epoch, written out in full: awk's own print would round them to six
# digits, whole minutes off.
now() { echo "$EPOCHREALTIME"; }
say() {
    local up _
    read -r up _ </proc/uptime
    echo "guest $up s: $*"
}
# A wait of SECONDS: a read, with that limit, of a pipe this shell holds at both ends and never
# writes.
mkfifo /run/idle && exec {idle}<>/run/idle
nap() { # seconds
    read -r -t "$1" -u "$idle" _ || true
}
# Sets serial to the serial number of the disk whose folder in /sys/block is given ("" if none).
read_serial() { # block-folder
    serial=
    read -r serial 2>/dev/null <"$1/serial"
}
sleep_until() { # seconds-since-the-epoch
    sleep "$(awk -v t="$1" -v n="$(now)" 'BEGIN { s = t - n; printf "%.3f", (s > 0 ? s : 0) }')"
}

# Mounted as a file system that journals names but not data would be, with nothing written to the
# disk but what a program flushes itself: no early allocation when a file is renamed over another
# or truncated (noauto_da_alloc), names in the journal within a second (commit=1), and none of the
# kernel's own background writing.
echo 0 >/proc/sys/vm/dirty_writeback_centisecs
echo 8640000 >/proc/sys/vm/dirty_expire_centisecs
echo 90 >/proc/sys/vm/dirty_ratio
echo 80 >/proc/sys/vm/dirty_background_ratio

mkdir -p /run/games
for block in /sys/block/vd*; do
    read_serial "$block"
    case $serial in game-*) ;; *) continue ;; esac
    mkdir -p "/run/games/${serial#game-}"
    mount -t ext4 -o noauto_da_alloc,commit=1 "/dev/${block##*/}" "/run/games/${serial#game-}" ||
        say "cannot mount $serial"
done
source "$root/scripts/lib/wine-session.sh"
# The prefix made once and kept on a disk of its own, which each boot gets as it was made.
start_wine_session /run/wine/prefix win32
say "Wine is ready"

# One click of the program's switching code in a game folder, to its end.
click_in() { # folder option
    (cd "$1" && echo | unrandomized "$WINELOADER" "$runner" "$2" | tr -d '\r')
}
click() { # disk option
    click_in "/run/games/$1" "$2"
}

# First, apart from the game disks, the switches whose every write is recorded.
source "$root/tests/power-cut/guest-record.sh"
record_switches "$results" "$record_folder"

# The switches that end seconds before the cut, one after another.
while read -r disk option when _; do
    [ "$when" = after ] || continue
    say "disk $disk: switching to $option"
    click "$disk" "$option" >"$results/switch-$disk.txt"
    echo "$(now)" >"$results/switch-$disk.ended"
done <<<"$cut_plan"

# The switches cut in the middle: each runner is started and loaded first ("ready"), then each is
# told to go its delay before the cut, through a pipe of its own.
declare -A delay=() go=()
longest=0
exec {notes}>"$results/during.started"
while read -r disk option when seconds; do
    [ "$when" = during ] || continue
    mkfifo "/run/go-$disk"
    # Straight to the file: a filter in between would hold back "ready" in its buffer.
    (cd "/run/games/$disk" && unrandomized "$WINELOADER" "$runner" "$option" <"/run/go-$disk" \
        >"$results/switch-$disk.txt") &
    exec {fd}>"/run/go-$disk"
    go[$disk]=$fd
    delay[$disk]=$seconds
    longest=$(awk -v a="$longest" -v b="$seconds" 'BEGIN { print (b > a ? b : a) }')
done <<<"$cut_plan"
said_ready() { # file
    local text
    read -r -d '' text 2>/dev/null <"$1"
    [[ $text == *ready* ]]
}
for disk in "${!delay[@]}"; do
    for ((tries = 600; tries > 0; tries--)); do
        said_ready "$results/switch-$disk.txt" && break
        nap 0.1
    done
done
# The switches that ended must be seconds behind the cut, so that the journal holds their renames
# (commit=1) while their data is wherever the program put it.
last_ended=$(cat "$results"/switch-*.ended 2>/dev/null | sort -n | tail -n 1)
[ -z "$last_ended" ] || sleep_until "$(awk -v e="$last_ended" -v l="$longest" 'BEGIN { printf "%.3f", e + 3 - l }')"

# Each switch is told to go its delay before the cut, the longest first.
started=$(now)
for disk in $(for d in "${!delay[@]}"; do echo "${delay[$d]} $d"; done | sort -rn | cut -d' ' -f2); do
    wait_until=$(awk -v s="$started" -v l="$longest" -v d="${delay[$disk]}" 'BEGIN { printf "%.3f", s + l - d }')
    sleep_until "$wait_until"
    echo >&"${go[$disk]}"
    echo "$disk $(now)" >&"$notes"
done
cut_at=$(awk -v s="$started" -v l="$longest" 'BEGIN { printf "%.3f", s + l }')
sleep_until "$cut_at"
echo "$(now)" >"$results/cut"
say "cutting the power"
echo b >/proc/sysrq-trigger
