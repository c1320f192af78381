#pragma once
// The six options as the tests and the benchmark expect them to switch: the button that chooses
// each, and which tree file each game file must hold after it, in the option's order. Written out
// here rather than read from the program's table, so that a wrong path there shows
// (tests/option_cases_test.cpp holds the two side by side). The game's files, the mod's tree and
// the groups the tests drive are taken from it.

#include "switching/options.h"
#include "window/control_ids.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Copies = std::vector<std::pair<std::string, std::string>>;

struct OptionCase {
    const char* name;     // the program's name of the option
    const Option* option; // the program's option, which the case runs
    int button;           // the window's button that chooses it
    Copies copies;        // game file -> tree file it must end up as, in the option's order
};

inline void PrintTo(const OptionCase& option, std::ostream* out) {
    *out << option.name;
}

// In the order of the program's table: each group's default, then its lighter option.
inline const OptionCase kOptionCases[] = {
    {"ColourDefault",
     &kColourDefault,
     IDC_COLOUR_DEFAULT,
     {{"models\\generic.txd", "Duzuruzo5\\Colour\\Default\\generic.txd"}}},
    {"Colour16",
     &kColour16,
     IDC_COLOUR16,
     {{"models\\generic.txd", "Duzuruzo5\\Colour\\16\\generic.txd"}}},
    // The pedestrians' default comes from "Normal".
    {"PedsDefault",
     &kPedsDefault,
     IDC_PEDS_DEFAULT,
     {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Normal\\pedgrp.dat"}}},
    {"PedsPimps",
     &kPedsPimps,
     IDC_PEDS_PIMPS,
     {{"data\\pedgrp.dat", "Duzuruzo5\\Peds\\Pimps\\pedgrp.dat"}}},
    {"RainKeep",
     &kRainKeep,
     IDC_RAIN_KEEP,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg"}}},
    {"RainRemove",
     &kRainRemove,
     IDC_RAIN_REMOVE,
     {{"models\\particle.txd", "Duzuruzo5\\Rain_Litter\\Remove\\particle.txd"},
      {"data\\particle.cfg", "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"}}},
};

// The case of that name; throws if the table has none.
inline const OptionCase& CaseNamed(std::string_view name) {
    for (const OptionCase& option : kOptionCases) {
        if (name == option.name)
            return option;
    }
    throw std::out_of_range("no option case is named " + std::string(name));
}

// The game files that the program replaces, each once, in the table's order. The pointers are the
// table's own strings.
inline const std::vector<const char*> kGameFiles = [] {
    std::vector<const char*> files;
    for (const OptionCase& option : kOptionCases) {
        for (const auto& [target, source] : option.copies) {
            if (std::find(files.begin(), files.end(), std::string_view(target)) == files.end())
                files.push_back(target.c_str());
        }
    }
    return files;
}();

// The files of the mod's "Duzuruzo5" tree, each of one option.
inline const std::vector<const char*> kTreeFiles = [] {
    std::vector<const char*> files;
    for (const OptionCase& option : kOptionCases) {
        for (const auto& [target, source] : option.copies)
            files.push_back(source.c_str());
    }
    return files;
}();

// A group's two options as the tests of killed and concurrent switches drive them: their names,
// as support/switch_runner.exe takes them, and each one's tree file for each game file of the
// group.
struct Group {
    const char* name;
    const char* options[2];
    std::vector<const char*> targets;
    std::vector<const char*> sources[2];
};

inline void PrintTo(const Group& group, std::ostream* out) {
    *out << group.name;
}

inline Group GroupOf(const char* name, const OptionCase& first, const OptionCase& second) {
    Group group{name, {first.name, second.name}, {}, {}};
    for (size_t t = 0; t < first.copies.size(); ++t) {
        group.targets.push_back(first.copies[t].first.c_str());
        group.sources[0].push_back(first.copies[t].second.c_str());
        group.sources[1].push_back(second.copies[t].second.c_str());
    }
    return group;
}

// A group of one file and the group of two.
inline const Group kGroups[] = {
    GroupOf("Colour", CaseNamed("ColourDefault"), CaseNamed("Colour16")),
    GroupOf("Rain", CaseNamed("RainKeep"), CaseNamed("RainRemove")),
};
