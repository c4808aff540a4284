// The scene's wave-file playlist.
#pragma once

struct TBackMusic {
};
