// The sound state of the game.
#pragma once

struct TzelSound {
};
