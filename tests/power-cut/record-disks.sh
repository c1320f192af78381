# Sourced by tests/power-cut/run.sh, after its tables of options, tree folders and game files:
# the disks on which the first boot records every write of a switch (guest-record.sh), for
# replay.py to replay here.

# The recorded switches (guest-record.sh, replay.py): disk, file system, option, mount options
# ("-": the defaults). The rain group's two files are the hardest case; on FAT32 and exFAT, which
# have no hard links, the program renames each game file aside before its copy takes its name.
record_plan='1 ext4 RainRemove noauto_da_alloc,commit=1
2 ext4 Colour16 -
3 vfat RainRemove -
4 vfat Colour16 -
5 exfat RainRemove -'
# Small files, so that every state of a cut can be replayed: sizes in KiB. The file system's part
# of each disk in MiB, as small as each allows (FAT32 needs 65525 clusters: 32 MiB and more in
# clusters of a sector), and the log's.
declare -A record_kib=([Colour16/generic.txd]=160 [ColourDefault/generic.txd]=192
    [RainRemove/particle.txd]=96 [RainKeep/particle.txd]=128
    [RainRemove/particle.cfg]=6 [RainKeep/particle.cfg]=8)
declare -A record_data_mib=([ext4]=16 [vfat]=36 [exfat]=8)
record_log_mib=32

# Makes each recorded disk in WORK/record: an empty file system, kept as it is made for the replay
# (n.blank), then room for the log (n.img, which the guest gets); the files that go on it first
# (n/) and the option's game files with their new and old tree files (n.pairs). Lists the disks in
# WORK/results/record-plan and their QEMU arguments in record_drives.
make_record_disks() { # work
    local work=$1 file disk kind option options tree choice target name
    record_drives=()
    # Each tree file has the same bytes on every disk, so that a game folder left alike on two file
    # systems gets one next click.
    mkdir -p "$work/record/bytes"
    for file in "${!record_kib[@]}"; do
        head -c "$((record_kib[$file] * 1024))" /dev/urandom >"$work/record/bytes/${file/\//-}"
    done
    while read -r disk kind option options; do
        tree=$work/record/$disk
        for choice in "$option" "${other[$option]}"; do
            for target in ${targets[${group_of[$option]}]}; do
                name=${target#*/}
                file=$tree/Duzuruzo5/${tree_folder[$choice]}/$name
                mkdir -p "$(dirname "$file")" "$tree/${target%/*}"
                cp "$work/record/bytes/$choice-$name" "$file"
                [ "$choice" = "$option" ] || cp "$file" "$tree/$target"
            done
        done
        for target in ${targets[${group_of[$option]}]}; do
            echo "$target Duzuruzo5/${tree_folder[$option]}/${target#*/}" \
                "Duzuruzo5/${tree_folder[${other[$option]}]}/${target#*/}"
        done >"$tree.pairs"
        truncate -s "${record_data_mib[$kind]}M" "$tree.blank"
        case $kind in
        ext4) mkfs.ext4 -q -F -L "record-$disk" "$tree.blank" ;;
        vfat) mkfs.vfat -F 32 -s 1 -n "RECORD$disk" "$tree.blank" >/dev/null ;;
        exfat) mkfs.exfat -L "record-$disk" "$tree.blank" >/dev/null ;;
        esac
        cp "$tree.blank" "$tree.img"
        truncate -s "$((record_data_mib[$kind] + record_log_mib))M" "$tree.img"
        echo "$disk $kind $option $options $((record_data_mib[$kind] * 2048)) $tree" \
            >>"$work/results/record-plan"
        record_drives+=($(emulated_disk "$tree.img" "record-$disk" cache=writeback))
    done <<<"$record_plan"
}
