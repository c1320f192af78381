#!/usr/bin/env bash
# Makes game folders whose files Windows programs may not replace, for the access-denied tests,
# and removes them. Under Wine a file or folder with Linux's immutable attribute refuses renames,
# deletes and new files with ERROR_ACCESS_DENIED, as a folder under Program Files does to a player
# who is not an administrator. Setting the attribute needs root and a file system that has it;
# where it cannot be set, the file "unsupported" says why and the tests skip themselves.
# Usage: denied-games.sh make|remove FOLDER
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/lib/game-files.sh"
source "$root/scripts/lib/demo-game.sh"
action=$1
folder=$2

remove() {
    [ -d "$folder" ] || return 0
    chattr -R -i "$folder" 2>/dev/null || true
    rm -rf "$folder"
}

remove
[ "$action" = remove ] && exit 0

# One game folder for each test, named by what in it is immutable and which option meets it: the
# option's game file (the rain group's second, so that its first is switched before the refusal)
# or the folder of its first.
colour=$(option_game_files Colour16)
mapfile -t rain < <(option_game_files RainRemove)
declare -A immutable=(
    [file-colour]=$colour
    [file-rain]=${rain[1]}
    [folder-colour]=${colour%/*}
    [folder-rain]=${rain[0]%/*}
    [folder-window]=${colour%/*}
)
mkdir -p "$folder"
for game in "${!immutable[@]}"; do
    make_demo_game "$folder/$game"
done
for game in "${!immutable[@]}"; do
    if ! why=$(chattr +i "$folder/$game/${immutable[$game]}" 2>&1); then
        echo "The immutable attribute cannot be set here: ${why:-chattr failed}" >"$folder/unsupported"
        chattr -R -i "$folder" 2>/dev/null || true
        break
    fi
done
