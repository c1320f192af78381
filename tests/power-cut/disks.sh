# Sourced by the power-cut test's scripts, here (run.sh, record-disks.sh) and in the emulated
# machine (guest.sh, guest-record.sh): its disks, and how their game folders are made.

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/game-files.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/game-files.sh"

# The game disks, whose power is cut: disk option when [seconds before the cut]. "after": switched
# to its end, then the machine runs on for at least three seconds; "during": told to go that long
# before the cut (a little less in fact, as the guest's clock and processes are slow: the output
# gives the real time).
cut_plan='1 Colour16 after
2 RainRemove after
3 ColourDefault after
4 RainKeep after
5 Colour16 during 0.05
6 RainRemove during 0.25
7 ColourDefault during 0.45
8 RainKeep during 0.65'
# The sizes in KiB of each option's files, in the order of game-files.sh: large enough that a copy
# takes a while, each file of its own size.
declare -A cut_kib=([Colour16]=4096 [ColourDefault]=6144 [RainRemove]="2048 48"
    [RainKeep]="3072 64")

# The recorded switches, each on a disk of its own whose every write is logged (guest-record.sh):
# disk, file system, option, mount options ("-": the defaults). The rain group's two files are the
# hardest case; on FAT32 and exFAT, which have no hard links, the program renames each game file
# aside before its copy takes its name.
record_plan='1 ext4 RainRemove noauto_da_alloc,commit=1
2 ext4 Colour16 -
3 vfat RainRemove -
4 vfat Colour16 -
5 exfat RainRemove -'
# Small files, so that every state of a cut can be replayed: sizes in KiB as above.
declare -A record_kib=([Colour16]=160 [ColourDefault]=192 [RainRemove]="96 6" [RainKeep]="128 8")
# The file system's part of each disk in MiB, as small as each allows (FAT32 needs 65525 clusters:
# 32 MiB and more in clusters of a sector), and the log's, which follows it.
declare -A record_data_mib=([ext4]=16 [vfat]=36 [exfat]=8)
record_log_mib=32

# Writes random bytes for each file of the OPTIONs (all of them, if none is named) of KIB, the name
# of a table of sizes as above, to FOLDER/<option>-<n>, n counting the option's files from 1.
random_bytes() { # folder kib-table [option...]
    local -n kib=$2
    local folder=$1 option size n
    shift 2
    [ $# -gt 0 ] || set -- "${!kib[@]}"
    mkdir -p "$folder"
    for option in "$@"; do
        n=0
        for size in ${kib[$option]}; do
            n=$((n + 1))
            head -c "$((size * 1024))" /dev/urandom >"$folder/$option-$n"
        done
    done
}

# Fills FOLDER as a game folder before a switch to OPTION: the tree files of OPTION and of the
# other option of its group, from BYTES (random_bytes), and the game files of that other option.
game_folder_before() { # folder option bytes
    local folder=$1 option=$2 bytes=$3 choice tree game n
    for choice in "$option" "$(other_option "$option")"; do
        n=0
        while read -r tree game; do
            n=$((n + 1))
            mkdir -p "$folder/Duzuruzo5/${tree%/*}" "$folder/${game%/*}"
            cp "$bytes/$choice-$n" "$folder/Duzuruzo5/$tree"
            [ "$choice" = "$option" ] || cp "$bytes/$choice-$n" "$folder/$game"
        done < <(option_files "$choice")
    done
}
