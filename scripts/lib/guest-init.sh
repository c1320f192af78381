#!/bin/busybox sh
# /init of the emulated machine (see emulated-machine.sh), run by busybox's shell. The guest's
# root is the host's / (read-only over 9p) under a tmpfs overlay that takes its writes, so the
# host's programs and build run as they are. It runs the job the host left in the results share,
# then powers the machine off, whatever happened.
/bin/busybox --install -s /bin
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

power_off() {
    echo "emulated machine: $1" >/dev/console
    sync
    umount /newroot/run/results /newroot/run/wine 2>/dev/null
    poweroff -f
}

# busybox's insmod resolves nothing: the modules are numbered in their load order.
for module in /modules/*.ko; do
    insmod "$module" || power_off "cannot load $module"
done

# A large message size makes 9p reads of big files (Wine's libraries) far fewer; the read-only
# lower layer may be cached freely.
mkdir -p /host /rw
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro host /host ||
    power_off "cannot mount the host's files"
mount -t tmpfs -o size=3g tmpfs /rw
mkdir -p /rw/upper /rw/work
mount -t overlay overlay -o lowerdir=/host,upperdir=/rw/upper,workdir=/rw/work /newroot ||
    power_off "cannot lay the overlay"

# The host's /proc, /dev and /run show through the share; the guest needs its own. /tmp stays
# (the repository may be there), but the host's live X and Wine server sockets in it must not
# be seen by the guest's own servers.
mount -t proc proc /newroot/proc
mount -t sysfs sysfs /newroot/sys
mount -t devtmpfs devtmpfs /newroot/dev
mkdir -p /newroot/dev/pts /newroot/dev/shm /newroot/tmp/.X11-unix /newroot/tmp/.wine-0
# What udev would add to /dev; bash's process substitution needs /dev/fd.
ln -s /proc/self/fd /newroot/dev/fd
ln -s /proc/self/fd/0 /newroot/dev/stdin
ln -s /proc/self/fd/1 /newroot/dev/stdout
ln -s /proc/self/fd/2 /newroot/dev/stderr
mount -t devpts devpts /newroot/dev/pts
for folder in /newroot/dev/shm /newroot/run /newroot/tmp/.X11-unix /newroot/tmp/.wine-0; do
    mount -t tmpfs tmpfs "$folder"
done
chmod 1777 /newroot/dev/shm /newroot/tmp/.X11-unix
chmod 700 /newroot/tmp/.wine-0
mkdir -p /newroot/run/results
mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 results /newroot/run/results ||
    power_off "cannot mount the results share"
# The disk that holds the 32-bit Wine prefix, when one is attached (found by its label, so that
# other disks may come before it).
if prefix_disk=$(findfs LABEL=wine-prefix 2>/dev/null); then
    mkdir -p /newroot/run/wine
    mount -t ext4 "$prefix_disk" /newroot/run/wine || power_off "cannot mount the Wine prefix's disk"
fi

chroot /newroot /bin/bash /run/results/job.sh
power_off "the job ended with status $?"
