# Sourced by tests/power-cut/run.sh: makes the disks on which the emulated machine records every
# write of a switch (guest-record.sh), for judge.py to replay here.

# shellcheck source-path=SCRIPTDIR source=disks.sh
source "$(dirname "${BASH_SOURCE[0]}")/disks.sh"

# Makes each disk n of record_plan in FOLDER: an empty file system, kept as it is made for the
# replay (n.blank), then room for the log (n.img, which the guest gets); and the game folder that
# goes on it first (n/). Prints the serial of each and its image, a disk to a line.
make_record_disks() { # folder
    local folder=$1 disk kind option _
    # Each tree file has the same bytes on every disk, so that a game folder left alike on two file
    # systems gets one next click.
    random_bytes "$folder/bytes" record_kib
    while read -r disk kind option _; do
        game_folder_before "$folder/$disk" "$option" "$folder/bytes"
        truncate -s "${record_data_mib[$kind]}M" "$folder/$disk.blank"
        case $kind in
        ext4) mkfs.ext4 -q -F -L "record-$disk" "$folder/$disk.blank" ;;
        vfat) mkfs.vfat -F 32 -s 1 -n "RECORD$disk" "$folder/$disk.blank" >/dev/null ;;
        exfat) mkfs.exfat -L "record-$disk" "$folder/$disk.blank" >/dev/null ;;
        esac
        cp "$folder/$disk.blank" "$folder/$disk.img"
        truncate -s "$((record_data_mib[$kind] + record_log_mib))M" "$folder/$disk.img"
        echo "record-$disk $folder/$disk.img"
    done <<<"$record_plan"
}
