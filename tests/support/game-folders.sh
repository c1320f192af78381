#!/usr/bin/env bash
# Makes the game folders of tests/game_folders_test.cpp as players have them, and removes them.
#   FOLDER/linked/absolute, FOLDER/linked/relative, FOLDER/linked/hard: game folders whose four
#     game files are symbolic links with absolute paths, symbolic links with relative paths, or
#     hard links, into FOLDER/linked/store-<kind>, as mod managers deploy game files (on Linux,
#     and some on Windows). The store's files say which store and file they are.
#   FOLDER/leftover-links/<name>: game folders where a name the program uses beside
#     models/generic.txd while it switches ("new", "aside", or a discarded file's "3fa0c") is a
#     symbolic link to FOLDER/leftover-links/outside-<name>.txt, a read-only file outside the
#     game folder.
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
for name in new aside 3fa0c; do
    game=$folder/leftover-links/$name
    outside=$folder/leftover-links/outside-$name.txt
    make_demo_game "$game"
    echo "a file of the player's own, outside the game folder ($name)" >"$outside"
    chmod 444 "$outside"
    ln -s "$outside" "$game/$colour.duzuruz-$name"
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
