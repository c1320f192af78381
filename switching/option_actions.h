#pragma once
// The six choices of the window, one per button and named after it. Each replaces the game files
// of its group with the matching files of the replacement tree "Duzuruzo5".

#include "reporter.h"

void ColourDefault(Reporter& reporter);
void Colour16(Reporter& reporter);
void PedsDefault(Reporter& reporter);
void PedsPimps(Reporter& reporter);
void RainKeep(Reporter& reporter);
void RainRemove(Reporter& reporter);
