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
# and a copy of the wrong file is caught.
make_demo_game() { # folder [placeholder|random]
    local game=$1 contents=${2:-placeholder} entry file size
    for entry in "${demo_game_files[@]}"; do
        read -r file size <<<"$entry"
        mkdir -p "$game/Duzuruzo5/$(dirname "$file")"
        if [ "$contents" = random ]; then
            head -c "$((size * 1024))" /dev/urandom >"$game/Duzuruzo5/$file"
        else
            echo "placeholder for Duzuruzo5/$file" >"$game/Duzuruzo5/$file"
        fi
    done
    mkdir -p "$game/models" "$game/data"
    cp "$game/Duzuruzo5/Colour/Default/generic.txd" "$game/models/generic.txd"
    cp "$game/Duzuruzo5/Peds/Normal/pedgrp.dat" "$game/data/pedgrp.dat"
    cp "$game/Duzuruzo5/Rain_Litter/Keep/particle.txd" "$game/models/particle.txd"
    cp "$game/Duzuruzo5/Rain_Litter/Keep/particle.cfg" "$game/data/particle.cfg"
}
