# Sourced by scripts/test-emulated.sh: a small emulated x86-64 machine for hosts whose kernel runs
# no 32-bit code. QEMU boots Debian's own kernel with an initramfs of busybox and a few modules;
# the guest mounts the host's / read-only over virtio-9p, so the host's Wine, Xvfb, fonts and
# build are used as they are, with the guest kernel running the 32-bit code. A 32-bit Wine prefix,
# made once in the guest, is kept in a disk image that every boot gets fresh.

source "$(dirname "${BASH_SOURCE[0]}")/exit-trap.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-session.sh"

# The modules the guest's /init loads, in this order, with busybox's insmod, which resolves
# nothing: the host's files (9p under an overlay) and disks of ext4 (the Wine prefix's image,
# whose checksums need crc32c); loop devices with FAT32 and exFAT, for the tests of drives
# without hard links (tests/support/game-folders.sh); and device-mapper's log-writes target, which
# records every write a switch makes to a disk for the power-cut test (tests/power-cut).
emulated_machine_modules=(virtio_pci 9pnet_virtio 9p overlay virtio_blk crc32c_generic ext4
    loop nls_cp437 nls_ascii nls_utf8 vfat exfat dm-mod dm-log-writes)

# The guest runs far slower than this machine: the tests' waits and the Wine session's stretch by
# this factor there (DUZURUZ_WAIT_FACTOR).
emulated_machine_wait_factor=10

# The guest's processors: two for a machine that has this one to itself. A machine that runs beside
# other work is given one (the power-cut test's, beside the native tests): when this machine's
# processors are taken, QEMU's two translating threads spend much of their time waiting on each
# other, and one processor ends sooner.
emulated_machine_processors=2

# Makes DIR/vmlinuz and DIR/initramfs.gz, unless they are there already, made from the guest's
# /init as it is and with the modules named above.
make_emulated_machine() { # dir
    local dir=$1 init recipe
    init="$(dirname "${BASH_SOURCE[0]}")/guest-init.sh"
    recipe=$(echo "${emulated_machine_modules[*]}" && sha256sum <"$init")
    [ -f "$dir/vmlinuz" ] && [ -f "$dir/initramfs.gz" ] &&
        [ "$(cat "$dir/initramfs.recipe" 2>/dev/null)" = "$recipe" ] && return 0
    echo "Making the emulated machine's kernel and initramfs in $dir" >&2
    mkdir -p "$dir"
    [ -f "$dir/vmlinuz" ] && [ "$(cat "$dir/modules/list" 2>/dev/null)" = "${emulated_machine_modules[*]}" ] ||
        fetch_guest_kernel "$dir"

    # The initramfs: busybox, the modules (numbered in the order they load) and /init.
    local root="$dir/initramfs"
    rm -rf "$root"
    mkdir -p "$root/bin" "$root/proc" "$root/sys" "$root/dev" "$root/newroot"
    cp /bin/busybox "$root/bin/busybox"
    cp "$init" "$root/init" && chmod +x "$root/init"
    cp -r "$dir/modules" "$root/modules"
    (cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) | gzip -1 >"$dir/initramfs.gz.new"
    mv "$dir/initramfs.gz.new" "$dir/initramfs.gz"
    rm -rf "$root"
    echo "$recipe" >"$dir/initramfs.recipe"
}

# Takes the kernel and the modules the guest needs from Debian's current kernel package.
fetch_guest_kernel() { # dir
    local dir=$1 work="$1/package" package
    package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}')
    if [ -z "$package" ]; then # apt's lists were never fetched on this machine
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
        package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/ {print $2; exit}')
    fi
    rm -rf "$work" && mkdir -p "$work"
    # As root, apt hands the download to its sandbox user, who may not reach the build folder.
    local sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
    (cd "$work" && apt-get "${sandbox[@]}" download -qq "$package")
    dpkg-deb -x "$work/$package"_*.deb "$work/files"

    rm -rf "$dir/modules" && mkdir -p "$dir/modules"
    local count=0 module
    for module in $(guest_module_order "$work/files/lib/modules" "${emulated_machine_modules[@]}"); do
        count=$((count + 1))
        find "$work/files/lib/modules" -name "$module.ko" \
            -exec cp {} "$dir/modules/$(printf %02d $count)-$module.ko" \;
    done
    echo "${emulated_machine_modules[*]}" >"$dir/modules/list"
    cp "$work"/files/boot/vmlinuz-* "$dir/vmlinuz"
    rm -rf "$work"
}

# The modules named and all they depend on, each after its dependencies, as the "depends=" entry
# of each module's own information section says.
guest_module_order() { # modules-folder module...
    local folder=$1
    shift
    local -A placed=()
    local order=()
    place() {
        local module=$1 file dependency
        [ -n "${placed[$module]:-}" ] && return
        placed[$module]=1
        file=$(find "$folder" -name "$module.ko" -print -quit)
        [ -n "$file" ] || { echo "The kernel package has no module $module" >&2; return 1; }
        for dependency in $(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | tr , ' '); do
            place "$dependency"
        done
        order+=("$module")
    }
    local module
    for module in "$@"; do place "$module"; done
    echo "${order[@]}"
}

# Boots the machine with SHARE as its writable results folder and waits for it to power off, for
# at most LIMIT seconds. The guest's /init runs SHARE/job.sh with bash, in the guest's view of the
# host's files, where SHARE is /run/results. The serial console (kernel and guest output) goes to
# DIR/console.log; what the guest writes to SHARE/output.log is shown as it comes. The arguments
# after LIMIT go to QEMU: disks to attach, say (wine_prefix_disk gives the prefix's). Ends QEMU on
# a timeout and when the calling script ends, so that nothing is left running.
run_emulated_machine() { # dir share limit [qemu-argument...]
    local dir=$1 share=$2 limit=$3
    shift 3
    touch "$share/output.log"
    # -cpu max,-smap: with SMAP emulated, the return from a 32-bit system call faults and every
    # 32-bit program crashes the guest kernel. No KVM here: QEMU's own translator (TCG).
    # -erms: a processor that reports fast "rep movsb" gets it from the guest kernel for every
    # page it clears and every copy to and from a program, and the translator runs such a string
    # a byte at a time; without it the kernel moves eight bytes a step.
    # tsc=reliable: the guest's time stamp counter is this machine's own, the same on every guest
    # processor, but the guest kernel's check finds it unsynchronized (the emulated processors run
    # unevenly) and falls back to the emulated HPET, where every reading of the clock (the Wine
    # server reads it each time it wakes) is a system call and a device access.
    timeout --kill-after=10 "$limit" qemu-system-x86_64 \
        -machine q35 -accel tcg -cpu max,-smap,-erms -smp "$emulated_machine_processors" -m 4G \
        -nodefaults -display none -no-reboot \
        -serial "file:$dir/console.log" \
        -kernel "$dir/vmlinuz" -initrd "$dir/initramfs.gz" \
        -append "console=ttyS0 panic=1 loglevel=5 tsc=reliable" \
        -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$share,mount_tag=results,security_model=none" "$@" &
    EMULATED_MACHINE_PID=$!
    add_exit_trap stop_emulated_machine
    trap 'stop_emulated_machine; exit 130' INT TERM
    tail -n +1 -F --pid="$EMULATED_MACHINE_PID" "$share/output.log" 2>/dev/null || true
    local status=0
    wait "$EMULATED_MACHINE_PID" || status=$?
    EMULATED_MACHINE_PID=
    return $status
}

# Ends QEMU if it runs. It runs at exit too, so it must not fail.
stop_emulated_machine() {
    if [ -n "${EMULATED_MACHINE_PID:-}" ] && kill "$EMULATED_MACHINE_PID" 2>/dev/null; then
        wait "$EMULATED_MACHINE_PID" 2>/dev/null || true
    fi
    EMULATED_MACHINE_PID=
}

# The 32-bit Wine prefix of the tests, made in the guest once and kept as an ext4 disk image,
# DIR/wine-prefix.img, labelled wine-prefix, which the guest's /init mounts at /run/wine: the
# prefix is /run/wine/prefix. It is made again when Wine's version or the recipe changes
# (make_wine_prefix in wine-session.sh, and this function).
make_wine_prefix_image() { # dir
    local dir=$1 image=$1/wine-prefix.img recipe
    recipe=$(
        dpkg-query -W -f '${Package} ${Version}\n' wine32:i386 libwine:i386
        declare -f start_wine_server make_wine_prefix make_wine_prefix_image
    )
    [ -f "$image" ] && [ "$(cat "$image.recipe" 2>/dev/null)" = "$recipe" ] && return 0
    echo "Making the emulated machine's 32-bit Wine prefix, kept in $image" >&2
    rm -f "$image" "$image.recipe"
    # Sparse: it takes on disk only what the prefix takes.
    truncate -s 2G "$image.new"
    mkfs.ext4 -q -F -L wine-prefix -E root_owner=0:0 "$image.new"

    local share=$dir/prefix-results root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    rm -rf "$share" && mkdir -p "$share"
    cat >"$share/job.sh" <<JOB
export DUZURUZ_WAIT_FACTOR=$emulated_machine_wait_factor
source $(printf %q "$root/scripts/lib/wine-session.sh")
{
    mkdir -p /run/wine/prefix &&
        start_wine_server /run/wine/prefix win32 &&
        stop_wine_session &&
        "\$WINESERVER" -w &&
        test -f /run/wine/prefix/system.reg
    echo \$? >/run/results/exit-code
} 2>&1 | tee /run/results/output.log
JOB
    run_emulated_machine "$dir" "$share" $((600 * emulated_machine_wait_factor / 10)) \
        -drive "file=${image//,/,,}.new,format=raw,if=virtio" || true
    if [ "$(cat "$share/exit-code" 2>/dev/null)" != 0 ]; then
        echo "The Wine prefix could not be made in the emulated machine. The end of its console:" >&2
        tail -n 40 "$dir/console.log" >&2
        return 1
    fi
    mv "$image.new" "$image"
    echo "$recipe" >"$image.recipe"
    rm -rf "$share"
}

# The value of QEMU's -drive that attaches the Wine prefix's image made by
# make_wine_prefix_image, fresh for each boot: the guest's writes go to a temporary file that
# QEMU drops at the end, and the image stays as it was made.
wine_prefix_disk() { # dir
    local image=$1/wine-prefix.img
    echo "file=${image//,/,,},format=raw,if=virtio,snapshot=on"
}

# QEMU's arguments for a virtio disk from a raw image, which the guest finds by its serial
# (/sys/block/vd*/serial). Options such as cache=writeback go to the drive.
emulated_disk() { # image serial [drive-option,...]
    echo "-drive file=${1//,/,,},format=raw,if=none,id=$2${3:+,$3} -device virtio-blk-pci,drive=$2,serial=$2"
}
