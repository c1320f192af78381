#pragma once
// The six choices of the window, one per button and named after it. Each replaces the game files
// of its group with the matching files of the replacement tree "Duzuruzo5", in the order given.
// The window, the tests' switch runner and the tests all take them from here; switch_files.h
// runs them.

#include "file_pair.h"

#include <span>
#include <string_view>

struct Option {
    const char* name;
    std::span<const FilePair> files;
};

// clang-format off
inline constexpr FilePair kColourDefaultFiles[] = {{"Duzuruzo5\\Colour\\Default\\generic.txd",       "models\\generic.txd"}};
inline constexpr FilePair kColour16Files[] =      {{"Duzuruzo5\\Colour\\16\\generic.txd",            "models\\generic.txd"}};
// The pedestrians' default lies in "Normal", not "Default".
inline constexpr FilePair kPedsDefaultFiles[] =   {{"Duzuruzo5\\Peds\\Normal\\pedgrp.dat",           "data\\pedgrp.dat"}};
inline constexpr FilePair kPedsPimpsFiles[] =     {{"Duzuruzo5\\Peds\\Pimps\\pedgrp.dat",            "data\\pedgrp.dat"}};
inline constexpr FilePair kRainKeepFiles[] =      {{"Duzuruzo5\\Rain_Litter\\Keep\\particle.txd",    "models\\particle.txd"},
                                                   {"Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg",    "data\\particle.cfg"}};
inline constexpr FilePair kRainRemoveFiles[] =    {{"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd",  "models\\particle.txd"},
                                                   {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg",  "data\\particle.cfg"}};

inline constexpr Option kColourDefault{"ColourDefault", kColourDefaultFiles};
inline constexpr Option kColour16{"Colour16", kColour16Files};
inline constexpr Option kPedsDefault{"PedsDefault", kPedsDefaultFiles};
inline constexpr Option kPedsPimps{"PedsPimps", kPedsPimpsFiles};
inline constexpr Option kRainKeep{"RainKeep", kRainKeepFiles};
inline constexpr Option kRainRemove{"RainRemove", kRainRemoveFiles};
// clang-format on

inline constexpr const Option* kOptions[] = {&kColourDefault, &kColour16, &kPedsDefault,
                                             &kPedsPimps,     &kRainKeep, &kRainRemove};

// The option of that name, or null.
const Option* FindOption(std::string_view name);
