#!/usr/bin/env bash
# Makes what the emulated machine boots, kept in build/emulated: its kernel and initramfs, and the
# disk image of its 32-bit Wine prefix. Each is left as it is while up to date; the prefix, made in
# the emulated machine the first time in a clone, takes longest (scripts/lib/emulated-machine.sh).
# PROCESSORS, if given, is how many the machine that makes the prefix gets.
# Usage: make-emulated-machine.sh [PROCESSORS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/emulated-machine.sh"
emulated_machine_processors=${1:-$emulated_machine_processors}
make_emulated_machine "$root/build/emulated"
make_wine_prefix_image "$root/build/emulated"
