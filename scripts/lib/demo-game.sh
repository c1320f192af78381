# Sourced by the run script, the benchmark and the tests' fixtures: fills a folder with what the
# program expects of a game's folder, the mod's tree of options beside the game's own files.

# shellcheck source-path=SCRIPTDIR source=game-files.sh
source "$(dirname "${BASH_SOURCE[0]}")/game-files.sh"

# Fills FOLDER, the game's files being copies of each group's first option. With "placeholder"
# (the default) each file is a line that says what it stands for; with "random" it is random
# bytes of its size, each file different, so that no file system or cache can shortcut a copy
# and a copy of the wrong file is caught. A placeholder is written by bash itself, and every
# folder made by one mkdir: the tests' fixtures make a dozen folders in the emulated machine,
# where every program started is slow.
make_demo_game() { # folder [placeholder|random]
    local game=$1 contents=${2:-placeholder} option group tree target size file copy folders=()
    local -A first=()
    while read -r option group tree target size; do
        folders+=("$game/Duzuruzo5/${tree%/*}" "$game/${target%/*}")
    done <<<"$game_files"
    mkdir -p "${folders[@]}"
    while read -r option group tree target size; do
        file=$game/Duzuruzo5/$tree
        # Only the group's first option stands in the game's folder.
        : "${first[$group]:=$option}"
        [ "${first[$group]}" = "$option" ] || target=
        if [ "$contents" = random ]; then
            head -c "$((size * 1024))" /dev/urandom >"$file"
            [ -z "$target" ] || cp "$file" "$game/$target"
        else
            for copy in "$file" ${target:+"$game/$target"}; do
                echo "placeholder for Duzuruzo5/$tree" >"$copy"
            done
        fi
    done <<<"$game_files"
}
