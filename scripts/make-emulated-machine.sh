#!/usr/bin/env bash
# Makes what the emulated machine boots, kept in build/emulated: its kernel and initramfs, and the
# disk image of its 32-bit Wine prefix. Each is left as it is while up to date; the first time in
# a clone the prefix takes about a minute (scripts/lib/emulated-machine.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/emulated-machine.sh"
make_emulated_machine "$root/build/emulated"
make_wine_prefix_image "$root/build/emulated"
