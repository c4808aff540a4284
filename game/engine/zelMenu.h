// The in-game menu page: its own graphics pack and material library.
#pragma once

#include "texture.h"

struct TMenuPage {
    TzelMatLib Pack;                       // "GFX\menu.vkp", loaded by script command 47
    TGLMaterialLibrary* Library = nullptr; // the fourth library of the game shell
};
