# Sourced by every script that makes or reads a game folder (the demo game, the tests' fixtures,
# the power-cut test), and read by the power-cut test's Python through bash: the one list of the
# game's files and the mod's, as switching/options.h gives the program's own.

# A line for each file of an option, in the window's order of options: the option, its group, its
# file in the mod's tree "Duzuruzo5", the game file it replaces, and the size in KiB of the game's
# own file, which a demo game folder gives it. Each group's first option is the game's own files.
game_files='ColourDefault colour Colour/Default/generic.txd models/generic.txd 65536
Colour16 colour Colour/16/generic.txd models/generic.txd 65536
PedsDefault peds Peds/Normal/pedgrp.dat data/pedgrp.dat 16
PedsPimps peds Peds/Pimps/pedgrp.dat data/pedgrp.dat 16
RainKeep rain Rain_Litter/Keep/particle.txd models/particle.txd 3072
RainKeep rain Rain_Litter/Keep/particle.cfg data/particle.cfg 64
RainRemove rain Rain_Litter/Remove/particle.txd models/particle.txd 2048
RainRemove rain Rain_Litter/Remove/particle.cfg data/particle.cfg 48'

# Prints "tree-file game-file" for each file of OPTION, in the list's order.
option_files() { # option
    local option tree game
    while read -r option _ tree game _; do
        [ "$option" != "$1" ] || echo "$tree $game"
    done <<<"$game_files"
}

# Prints the game files of OPTION, in the list's order.
option_game_files() { # option
    local game
    while read -r _ game; do echo "$game"; done < <(option_files "$1")
}

# Prints the other option of OPTION's group.
other_option() { # option
    local option group wanted=
    while read -r option group _; do
        [ "$option" != "$1" ] || wanted=$group
    done <<<"$game_files"
    while read -r option group _; do
        if [ "$group" = "$wanted" ] && [ "$option" != "$1" ]; then
            echo "$option"
            return
        fi
    done <<<"$game_files"
    return 1
}

# Prints every game file once, in the list's order.
all_game_files() {
    local game
    local -A seen=()
    while read -r _ _ _ game _; do
        [ -n "${seen[$game]:-}" ] || echo "$game"
        seen[$game]=1
    done <<<"$game_files"
}
