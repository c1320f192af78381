# Sourced by scripts/test-emulated.sh: a small emulated x86-64 machine for hosts whose kernel runs
# no 32-bit code. QEMU boots Debian's own kernel with an initramfs of busybox and a few modules;
# the guest mounts the host's / read-only over virtio-9p, so the host's Wine, Xvfb, fonts and
# build are used as they are, with the guest kernel running the 32-bit code.

source "$(dirname "${BASH_SOURCE[0]}")/exit-trap.sh"

# The modules the guest's /init needs, which busybox's insmod loads without resolving anything.
emulated_machine_modules=(virtio_pci 9pnet_virtio 9p overlay)

# Makes DIR/vmlinuz and DIR/initramfs.gz, unless they are there already and the guest's /init is
# not newer than the initramfs.
make_emulated_machine() { # dir
    local dir=$1 init
    init="$(dirname "${BASH_SOURCE[0]}")/guest-init.sh"
    [ -f "$dir/vmlinuz" ] && [ -f "$dir/initramfs.gz" ] && [ ! "$init" -nt "$dir/initramfs.gz" ] &&
        return 0
    echo "Making the emulated machine's kernel and initramfs in $dir" >&2
    mkdir -p "$dir"
    [ -f "$dir/vmlinuz" ] && [ -d "$dir/modules" ] || fetch_guest_kernel "$dir"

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
# at most LIMIT seconds. The serial console (kernel and guest output) goes to DIR/console.log;
# what the guest writes to SHARE/output.log is shown as it comes. Ends QEMU on a timeout and when
# the calling script ends, so that nothing is left running.
run_emulated_machine() { # dir share limit
    local dir=$1 share=$2 limit=$3
    # -cpu max,-smap: with SMAP emulated, the return from a 32-bit system call faults and every
    # 32-bit program crashes the guest kernel. No KVM here: QEMU's own translator (TCG).
    timeout --kill-after=10 "$limit" qemu-system-x86_64 \
        -machine q35 -accel tcg -cpu max,-smap -smp 2 -m 4G \
        -nodefaults -display none -no-reboot \
        -serial "file:$dir/console.log" \
        -kernel "$dir/vmlinuz" -initrd "$dir/initramfs.gz" \
        -append "console=ttyS0 panic=1 loglevel=5" \
        -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
        -virtfs "local,path=$share,mount_tag=results,security_model=none" &
    EMULATED_MACHINE_PID=$!
    add_exit_trap stop_emulated_machine
    trap 'stop_emulated_machine; exit 130' INT TERM
    tail -n +1 -F --pid="$EMULATED_MACHINE_PID" "$share/output.log" 2>/dev/null || true
    local status=0
    wait "$EMULATED_MACHINE_PID" || status=$?
    EMULATED_MACHINE_PID=
    return $status
}

stop_emulated_machine() {
    [ -n "${EMULATED_MACHINE_PID:-}" ] && kill "$EMULATED_MACHINE_PID" 2>/dev/null &&
        wait "$EMULATED_MACHINE_PID" 2>/dev/null
    return 0
}
