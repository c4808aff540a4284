// SDL's video subsystem as the game starts it, shared by the window and the display modes.
#pragma once

// Starts SDL's video (and event) subsystem on a real display. SDL would fall back to its offscreen
// driver where no display can be opened, and the game would then run unseen; that driver (and the
// dummy one) is taken only when SDL_VIDEODRIVER or the hint asks for it by name, as tests do.
// False, with the reason on standard error and nothing left started, when there is no display.
bool SdlVideoInit(unsigned flags);
