// Where the game's fixed-size picture lies in a window of another size: scaled to fit whole,
// centred, with black bars only where the two shapes differ. The renderer draws through it and the
// window maps the mouse back through it, so a click lands where its point is shown.
#pragma once

#include <cstdint>

// A rectangle of the window in pixels, from its top-left corner.
struct TViewport {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

// The largest rectangle of the picture's shape that fits in the target, centred. The whole target
// when either size is not positive.
TViewport ViewportFit(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight);

// A pixel position.
struct TViewportPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// A point of the target (a mouse position) as a pixel of the picture that the viewport shows;
// points on the bars go to the nearest edge pixel.
TViewportPoint ViewportToPicture(const TViewport& viewport, int32_t pictureWidth, int32_t pictureHeight,
                                 TViewportPoint at);
