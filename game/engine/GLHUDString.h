// The text sprite: lines of text drawn from the bitmap font "fnt1".
#pragma once

#include "../platform/scenegraph.h"

struct THUDString {
    TSceneNode* Node = nullptr;
};
