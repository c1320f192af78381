# Sourced by the run script: fills a folder with what the program expects of a game's folder,
# using placeholder files that say what they stand for.

make_demo_game() { # folder
    local game=$1 file
    mkdir -p "$game/models" "$game/data"
    for file in Colour/Default/generic.txd Colour/16/generic.txd Peds/Normal/pedgrp.dat \
        Peds/Pimps/pedgrp.dat Rain_Litter/Keep/particle.txd Rain_Litter/Keep/particle.cfg \
        Rain_Litter/Remove/particle.txd Rain_Litter/Remove/particle.cfg; do
        mkdir -p "$game/Duzuruzo5/$(dirname "$file")"
        echo "placeholder for Duzuruzo5/$file" >"$game/Duzuruzo5/$file"
    done
    cp "$game/Duzuruzo5/Colour/Default/generic.txd" "$game/models/generic.txd"
    cp "$game/Duzuruzo5/Peds/Normal/pedgrp.dat" "$game/data/pedgrp.dat"
    cp "$game/Duzuruzo5/Rain_Litter/Keep/particle.txd" "$game/models/particle.txd"
    cp "$game/Duzuruzo5/Rain_Litter/Keep/particle.cfg" "$game/data/particle.cfg"
}
