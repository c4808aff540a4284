// Graphics packs (.vkp) and the materials built from them.
#pragma once

#include "../platform/scenegraph.h"

struct TzelMatLib {
};
