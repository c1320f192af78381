#pragma once
// The six options as the tests expect them to switch: which tree file each game file must hold
// after each, in the option's order. Written out here rather than read from the program's table,
// so that a wrong path there shows.

#include "switching/options.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using Copies = std::vector<std::pair<std::string, std::string>>;

struct OptionCase {
    const char* name;
    const Option* option;
    Copies copies; // game file -> tree file it must end up as, in the option's order
};

inline void PrintTo(const OptionCase& option, std::ostream* out) {
    *out << option.name;
}

// In the order of the program's table: each group's default, then its lighter option.
inline const OptionCase kOptionCases[] = {
    {"ColourDefault",
     &kColourDefault,
     {{"models\\generic.txd", "Duzuruzo5\\Colour\\Default\\generic.txd"}}},
    {"Colour16", &kColour16, {{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}}},
    // The pedestrians' default comes from "Normal".
    {"PedsDefault", &kPedsDefault, {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Normal\\pedgrp.dat"}}},
    {"PedsPimps", &kPedsPimps, {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"}}},
    {"RainKeep",
     &kRainKeep,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg"}}},
    {"RainRemove",
     &kRainRemove,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Remove\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"}}},
};
