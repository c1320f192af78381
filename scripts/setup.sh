#!/usr/bin/env bash
# Installs what building and running under Wine needs on Debian 12, and only what is missing.
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

install_missing() { # package...
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}" >&2
    # Another install may hold the package database for a while; wait for it rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
}

dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
install_missing cmake ninja-build git g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 \
    binutils-mingw-w64-i686 googletest wine wine32:i386 wine64 xvfb x11-utils imagemagick fonts-wine \
    fakeroot unzip clang-format locales

# The tests run the program in three code pages, which Wine takes from each process's LANG: the
# locales of those must exist.
for locale in en_US ru_RU ja_JP; do
    locale -a 2>/dev/null | grep -qx "$locale.utf8" || $sudo localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
done

# An emulated machine (QEMU booting Debian's kernel, fetched into the build folder by
# scripts/lib/emulated-machine.sh, with an initramfs made from busybox) runs the power-cut test
# everywhere, and the 32-bit build's tests where the kernel runs no 32-bit code. Its disks are
# ext4 images made with e2fsprogs. The tests of drives without hard links format FAT32 and exFAT
# drives with dosfstools and exfatprogs. The power-cut test records a switch's writes in the guest
# with dmsetup (the host's, run there) and replays them here with Python.
install_missing qemu-system-x86 busybox-static e2fsprogs dosfstools exfatprogs dmsetup python3
