# Sourced by the run script, the benchmark and the access-denied tests' fixture: fills a folder
# with what the program expects of a game's folder, the mod's tree of options beside the game's
# own files.

# Each file of the mod's tree, with the size in KiB of the game file it stands for.
demo_game_files=(
    "Colour/Default/generic.txd 65536"
    "Colour/16/generic.txd 65536"
    "Peds/Normal/pedgrp.dat 16"
    "Peds/Pimps/pedgrp.dat 16"
    "Rain_Litter/Keep/particle.txd 3072"
    "Rain_Litter/Keep/particle.cfg 64"
    "Rain_Litter/Remove/particle.txd 2048"
    "Rain_Litter/Remove/particle.cfg 48"
)

# Fills FOLDER, the game's files being copies of each group's first option. With "placeholder"
# (the default) each file is a line that says what it stands for; with "random" it is random
# bytes of its size, each file different, so that no file system or cache can shortcut a copy
# and a copy of the wrong file is caught. A placeholder is written by bash itself, and every
# folder made by one mkdir: the tests' fixtures make a dozen folders in the emulated machine,
# where each program started takes a tenth of a second.
make_demo_game() { # folder [placeholder|random]
    local game=$1 contents=${2:-placeholder} entry file size target copy folders=()
    # The game file that each group's first option stands for.
    local -A game_file=([Colour/Default/generic.txd]=models/generic.txd
        [Peds/Normal/pedgrp.dat]=data/pedgrp.dat [Rain_Litter/Keep/particle.txd]=models/particle.txd
        [Rain_Litter/Keep/particle.cfg]=data/particle.cfg)
    for entry in "${demo_game_files[@]}"; do
        file=${entry% *}
        folders+=("$game/Duzuruzo5/${file%/*}")
    done
    mkdir -p "${folders[@]}" "$game/models" "$game/data"
    for entry in "${demo_game_files[@]}"; do
        file=${entry% *} size=${entry##* }
        target=${game_file[$file]:-}
        if [ "$contents" = random ]; then
            head -c "$((size * 1024))" /dev/urandom >"$game/Duzuruzo5/$file"
            [ -z "$target" ] || cp "$game/Duzuruzo5/$file" "$game/$target"
        else
            for copy in "$game/Duzuruzo5/$file" ${target:+"$game/$target"}; do
                echo "placeholder for Duzuruzo5/$file" >"$copy"
            done
        fi
    done
}
