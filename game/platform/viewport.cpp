/*
 * Fits a picture into a target area at its own aspect ratio, centred with bars on the spare side.
 * It also maps a point in the target back to a picture pixel. ViewportFit gives the rectangle, and
 * ViewportToPicture undoes its scaling.
 */
#include "game/platform/viewport.h"

#include <algorithm>

TViewport ViewportFit(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return {0, 0, std::max(targetWidth, 0), std::max(targetHeight, 0)};
    // Compared as cross products, so the side that limits is found without rounding.
    const int64_t widthByHeight = int64_t(targetWidth) * pictureHeight;
    const int64_t heightByWidth = int64_t(targetHeight) * pictureWidth;
    TViewport v;
    // Example: a 640×480 picture in 1920×1080 gives 921600 > 691200, so the height limits. The
    // width becomes (691200 + 240) / 480 = 1440 and X = 240.
    if (widthByHeight <= heightByWidth) {
        v.Width = targetWidth;
        v.Height = int32_t((int64_t(targetWidth) * pictureHeight + pictureWidth / 2) / pictureWidth);
    } else {
        v.Height = targetHeight;
        v.Width = int32_t((int64_t(targetHeight) * pictureWidth + pictureHeight / 2) / pictureHeight);
    }
    // Clamping keeps at least one pixel on each side when rounding gives 0, as for a very thin
    // picture.
    v.Width = std::clamp(v.Width, 1, targetWidth);
    v.Height = std::clamp(v.Height, 1, targetHeight);
    v.X = (targetWidth - v.Width) / 2;
    v.Y = (targetHeight - v.Height) / 2;
    return v;
}

namespace {

int32_t ToPicture(int32_t at, int32_t start, int32_t size, int32_t pictureSize)
{
    // Without a size to scale by, the point comes back unchanged.
    if (size <= 0 || pictureSize <= 0)
        return at;
    // The pixel whose span holds the point: floor((at - start) * pictureSize / size).
    const int64_t scaled = (int64_t(at) - start) * pictureSize;
    // A negative product is rounded towards minus infinity, so a point left of or above the
    // viewport lands below 0 and clamps to pixel 0.
    const int64_t pixel = scaled >= 0 ? scaled / size : -((-scaled + size - 1) / size);
    return int32_t(std::clamp<int64_t>(pixel, 0, pictureSize - 1));
}

} // namespace

TViewportPoint ViewportToPicture(const TViewport& viewport, int32_t pictureWidth, int32_t pictureHeight,
                                 TViewportPoint at)
{
    return {ToPicture(at.X, viewport.X, viewport.Width, pictureWidth),
            ToPicture(at.Y, viewport.Y, viewport.Height, pictureHeight)};
}
