#!/usr/bin/env bash
# Makes the game folders of tests/game_folders_test.cpp as players have them, and removes them.
#   FOLDER/linked/absolute, FOLDER/linked/relative, FOLDER/linked/hard: game folders whose four
#     game files are symbolic links with absolute paths, symbolic links with relative paths, or
#     hard links, into FOLDER/linked/store-<kind>, as mod managers deploy game files (on Linux,
#     and some on Windows). The store's files say which store and file they are.
#   FOLDER/leftover-links/<kind>: game folders where a name the program uses beside
#     models/generic.txd while it switches is not a file of its own, beside
#     FOLDER/leftover-links/outside-<kind>.txt, a read-only file outside the game folder:
#       new, aside, 3fa0c: that name (".duzuruz-new", ".duzuruz-aside", a discarded file's
#         ".duzuruz-3fa0c") is a symbolic link to the file outside;
#       other-capitals: a file of the program's under ".duzuruz-new", and ".DUZURUZ-NEW", a link
#         to the file outside, which the folder also finds under the first name once it is gone;
#       aside-to-nothing, new-to-nowhere: ".duzuruz-aside" is a link to a missing file outside,
#         ".duzuruz-new" a link into a missing folder;
#       aside-other-name, aside-other-name-alone: ".duzuruz-aside" is another name (a hard link)
#         of the file outside; in the second the game file is missing.
#   FOLDER/unreadable-mod/<kind>: game folders whose mod file Colour/16/generic.txd is a named
#     pipe ("pipe") or a link to a device ("device").
#   FOLDER/other-drive/game: a game folder whose four game files are symbolic links to a store on
#     another file system, FOLDER/other-drive/store (a small tmpfs), as a mod manager on Linux may
#     keep one on a second drive. Where it cannot be mounted, FOLDER/other-drive.unsupported says
#     why.
#   FOLDER/fat/vfat, FOLDER/fat/exfat: small FAT32 and exFAT drives, which have no hard links,
#     each a file system in an image file beside it. Mounting needs root and a kernel with the
#     file system; where one cannot be mounted, the file "FOLDER/fat/<type>.unsupported" says why
#     and its tests skip themselves.
# Usage: game-folders.sh make|remove FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/game-files.sh"
source "$root/scripts/lib/demo-game.sh"
action=$1
folder=$(realpath -m "$2")

for mounted in "$folder/fat/vfat" "$folder/fat/exfat" "$folder/other-drive/store"; do
    if mountpoint -q "$mounted" 2>/dev/null; then
        umount "$mounted"
    fi
done
rm -rf "$folder"
[ "$action" = remove ] && exit 0

for kind in absolute relative hard; do
    game=$folder/linked/$kind
    store=$folder/linked/store-$kind
    make_demo_game "$game"
    mkdir -p "$store"
    for target in $(all_game_files); do
        name=${target#*/}
        echo "the store's own $name, of the $kind links" >"$store/$name"
        # In place of the demo's file (-f).
        case $kind in
        absolute) ln -sf "$store/$name" "$game/$target" ;;
        relative) ln -sf "../../store-$kind/$name" "$game/$target" ;;
        hard) ln -f "$store/$name" "$game/$target" ;;
        esac
    done
done

# Beside the colour group's game file, which the tests' clicks switch.
colour=$(option_game_files Colour16)
for kind in new aside 3fa0c other-capitals aside-to-nothing new-to-nowhere aside-other-name \
    aside-other-name-alone; do
    game=$folder/leftover-links/$kind
    outside=$folder/leftover-links/outside-$kind.txt
    make_demo_game "$game"
    echo "a file of the player's own, outside the game folder ($kind)" >"$outside"
    chmod 444 "$outside"
    case $kind in
    new | aside | 3fa0c) ln -s "$outside" "$game/$colour.duzuruz-$kind" ;;
    other-capitals)
        echo "a new copy left by a switch that was cut short" >"$game/$colour.duzuruz-new"
        ln -s "$outside" "$game/$colour.DUZURUZ-NEW"
        ;;
    aside-to-nothing) ln -s "$outside.missing" "$game/$colour.duzuruz-aside" ;;
    new-to-nowhere) ln -s "$folder/leftover-links/no-such-folder/file" "$game/$colour.duzuruz-new" ;;
    aside-other-name*)
        ln "$outside" "$game/$colour.duzuruz-aside"
        [ "$kind" = aside-other-name ] || rm "$game/$colour"
        ;;
    esac
done

colour_16=$(option_files Colour16)
colour_16=${colour_16% *}
for kind in pipe device; do
    game=$folder/unreadable-mod/$kind
    make_demo_game "$game"
    rm "$game/Duzuruzo5/$colour_16"
    case $kind in
    pipe) mkfifo "$game/Duzuruzo5/$colour_16" ;;
    device) ln -s /dev/zero "$game/Duzuruzo5/$colour_16" ;;
    esac
done

game=$folder/other-drive/game
store=$folder/other-drive/store
make_demo_game "$game"
mkdir -p "$store"
if why=$(mount -t tmpfs -o size=1m tmpfs "$store" 2>&1); then
    for target in $(all_game_files); do
        name=${target#*/}
        echo "the store's own $name, on another drive" >"$store/$name"
        ln -sf "$store/$name" "$game/$target"
    done
else
    echo "A store on another file system cannot be mounted here: ${why:-mount failed}" >"$folder/other-drive.unsupported"
fi

for type in vfat exfat; do
    image=$folder/fat/$type.img
    mkdir -p "$folder/fat/$type"
    truncate -s 64M "$image"
    case $type in
    vfat) format=(mkfs.vfat -F 32) ;;
    exfat) format=(mkfs.exfat) ;;
    esac
    if ! why=$("${format[@]}" "$image" 2>&1 >/dev/null) ||
        ! why=$(mount -o loop,umask=000 "$image" "$folder/fat/$type" 2>&1); then
        echo "A drive of type $type cannot be mounted here: ${why:-mount failed}" >"$folder/fat/$type.unsupported"
    fi
done
