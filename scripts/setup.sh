#!/usr/bin/env bash
# Installs what building and running under Wine needs on Debian 12, and only what is missing.
set -euo pipefail

packages=(cmake ninja-build git g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32
          binutils-mingw-w64-i686 googletest wine wine32:i386 wine64 xvfb x11-utils imagemagick fonts-wine
          fakeroot unzip)

need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if ((need_i386 || ${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    ((need_i386)) && $sudo dpkg --add-architecture i386
    echo "Installing: ${missing[*]}" >&2
    # Another install may hold the package database for a while; wait for it rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null
fi
