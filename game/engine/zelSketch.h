// The sketch player.
#pragma once

struct TzelSketchManager {
};
