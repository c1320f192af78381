#!/usr/bin/env bash
# Mounts a small file system for the full-disk tests, and unmounts it. The tests make their game
# folders in it, with tree files larger than the room left, so that the shell's copy runs out of
# space part of the way through. Mounting needs root; where it cannot be done, the file
# "unsupported" beside the mount point says why and the tests skip themselves.
# Usage: full-disk.sh mount|unmount FOLDER
set -euo pipefail
action=$1
folder=$2

if mountpoint -q "$folder" 2>/dev/null; then
    umount "$folder"
fi
rm -rf "$folder" "$folder.unsupported"
[ "$action" = unmount ] && exit 0

mkdir -p "$folder"
# 1 MiB: room for the small game files and one large tree file, not for a copy of it too.
if ! why=$(mount -t tmpfs -o size=1m,mode=0777 duzuruz-full-disk "$folder" 2>&1); then
    echo "A small file system cannot be mounted here: ${why:-mount failed}" >"$folder.unsupported"
fi
