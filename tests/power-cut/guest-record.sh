# Sourced by tests/power-cut/guest.sh in the emulated machine, whose say, read_serial and click_in
# it uses: records every write of a switch with device-mapper's log-writes target, for
# tests/power-cut/judge.py to replay on the host.
#
# Each disk of record_plan (disks.sh) is a virtio disk whose serial is "record-<n>": its first part
# holds a file system the host made, empty; the rest, the log. The log holds all that happens from
# the moment the target is laid: the files put on the disk, a mark "populated" once they are on
# it, unmounted and flushed, the mount again, the switch, a mark "switched", the unmount, and the
# target's own mark at its removal. The target logs a write only once a flush has made it
# durable, or at its removal: a write the switch made without a flush comes after the mark
# "switched".

# shellcheck source-path=SCRIPTDIR source=disks.sh
source "$(dirname "${BASH_SOURCE[0]}")/disks.sh"

# With no udev in the guest, /dev/mapper stays empty: a device is reached by its number, or by
# the node the kernel makes for it in /dev. Both are read from /sys with bash's own reads (see
# guest.sh): sets dm_number ("major:minor") and dm_node of the device NAME.
dm_find() { # name
    local block name
    for block in /sys/block/dm-*; do
        read -r name <"$block/dm/name" && [ "$name" = "$1" ] || continue
        read -r dm_number <"$block/dev" && dm_node=/dev/${block##*/}
        return
    done
    return 1
}

# Each disk is recorded on its own, all at once: a log holds its own disk's writes alone. FOLDER
# is the host's folder of the disks (record-disks.sh), whose game folder n/ goes on disk n first;
# what each switch shows goes to RESULTS/record-<n>.txt, its exit status to record-<n>.status.
record_switches() { # results folder
    local results=$1 folder=$2 disk kind option options recordings=()
    while read -r disk kind option options; do
        record_one "$results" "$disk" "$kind" "$option" "$options" "$folder/$disk" &
        recordings+=($!)
    done <<<"$record_plan"
    wait "${recordings[@]}"
}

record_one() { # results disk kind option options game-folder
    local results=$1 disk=$2 kind=$3 option=$4 options=$5 tree=$6 device= sectors
    local data_sectors=$((record_data_mib[$3] * 2048)) mounted=/run/record/$2 mount_options=()
    local node block serial data log
    for block in /sys/block/vd*; do
        read_serial "$block"
        [ "$serial" = "record-$disk" ] && device=/dev/${block##*/}
    done
    [ -n "$device" ] || { say "no disk record-$disk"; return; }
    sectors=$(blockdev --getsz "$device")
    dmsetup create --noudevsync "record-$disk-data" --table "0 $data_sectors linear $device 0" &&
        dmsetup create --noudevsync "record-$disk-log" \
            --table "0 $((sectors - data_sectors)) linear $device $data_sectors" &&
        dm_find "record-$disk-data" && data=$dm_number &&
        dm_find "record-$disk-log" && log=$dm_number &&
        dmsetup create --noudevsync "record-$disk" --table "0 $data_sectors log-writes $data $log" &&
        dm_find "record-$disk" ||
        { say "cannot lay the log-writes target on $device"; return; }
    node=$dm_node
    [ "$options" = - ] || mount_options=(-o "$options")
    mkdir -p "$mounted"
    mount -t "$kind" "$node" "$mounted" &&
        cp -R "$tree/." "$mounted/" && umount "$mounted" &&
        sync "$node" && dmsetup message "record-$disk" 0 mark populated &&
        mount -t "$kind" "${mount_options[@]}" "$node" "$mounted" ||
        say "cannot put the game files on record-$disk ($kind)"
    if mountpoint -q "$mounted"; then
        say "disk record-$disk ($kind ${options}): recording a switch to $option"
        click_in "$mounted" "$option" >"$results/record-$disk.txt"
        echo "$?" >"$results/record-$disk.status"
        dmsetup message "record-$disk" 0 mark switched
        umount "$mounted"
    fi
    dmsetup remove --noudevsync "record-$disk" "record-$disk-log" "record-$disk-data"
    # What the log's disk holds reaches the host's image before the power is cut.
    blockdev --flushbufs "$device"
}
