#pragma once
// The window's groups as the tests of killed and concurrent switches drive them: each group's two
// options, as support/switch_runner.exe names them, and each option's tree file for each game
// file of the group.

#include <ostream>
#include <vector>

struct Group {
    const char* name;
    const char* options[2];
    std::vector<const char*> targets;
    std::vector<const char*> sources[2];
};

inline void PrintTo(const Group& group, std::ostream* out) {
    *out << group.name;
}

inline const Group kGroups[] = {
    {"Colour",
     {"ColourDefault", "Colour16"},
     {"models\\generic.txd"},
     {{"Duzuruzo5\\Colour\\Default\\generic.txd"}, {"Duzuruzo5\\Colour\\16\\generic.txd"}}},
    {"Rain",
     {"RainKeep", "RainRemove"},
     {"models\\particle.txd", "data\\particle.cfg"},
     {{"Duzuruzo5\\Rain_Litter\\Keep\\particle.txd", "Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg"},
      {"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd",
       "Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg"}}},
};
