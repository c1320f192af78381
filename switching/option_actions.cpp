#include "option_actions.h"

#include "switch_files.h"

namespace {

constexpr FilePair kColourDefault[] = {
    {"Duzuruzo5\\Colour\\Default\\generic.txd", "models\\generic.txd"}};
constexpr FilePair kColour16[] = {{"Duzuruzo5\\Colour\\16\\generic.txd", "models\\generic.txd"}};
// The pedestrians' default lies in "Normal", not "Default".
constexpr FilePair kPedsDefault[] = {{"Duzuruzo5\\Peds\\Normal\\pedgrp.dat", "data\\pedgrp.dat"}};
constexpr FilePair kPedsPimps[] = {{"Duzuruzo5\\Peds\\Pimps\\pedgrp.dat", "data\\pedgrp.dat"}};
constexpr FilePair kRainKeep[] = {
    {"Duzuruzo5\\Rain_Litter\\Keep\\particle.txd", "models\\particle.txd"},
    {"Duzuruzo5\\Rain_Litter\\Keep\\particle.cfg", "data\\particle.cfg"}};
constexpr FilePair kRainRemove[] = {
    {"Duzuruzo5\\Rain_Litter\\Remove\\particle.txd", "models\\particle.txd"},
    {"Duzuruzo5\\Rain_Litter\\Remove\\particle.cfg", "data\\particle.cfg"}};

} // namespace

void ColourDefault(Reporter& reporter) {
    SwitchFiles(kColourDefault, reporter);
}
void Colour16(Reporter& reporter) {
    SwitchFiles(kColour16, reporter);
}
void PedsDefault(Reporter& reporter) {
    SwitchFiles(kPedsDefault, reporter);
}
void PedsPimps(Reporter& reporter) {
    SwitchFiles(kPedsPimps, reporter);
}
void RainKeep(Reporter& reporter) {
    SwitchFiles(kRainKeep, reporter);
}
void RainRemove(Reporter& reporter) {
    SwitchFiles(kRainRemove, reporter);
}
