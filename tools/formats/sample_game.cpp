/*
 * Writes the sample game's files into one folder by calling eight part writers in turn, each given
 * that folder.
 */
#include "sample.h"

void WriteSampleGame(const std::string& folder)
{
    WriteSamplePacks(folder);
    WriteSampleScene(folder);
    WriteSampleInventory(folder);
    WriteSampleLocation(folder);
    WriteSampleSound(folder);
    WriteSampleSketches(folder);
    WriteSampleVideo(folder);
    WriteSampleSaves(folder);
}
