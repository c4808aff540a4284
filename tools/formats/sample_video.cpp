// The sample's video insert "video\sample.avi": five seconds of a yellow block crossing a magenta
// field (longer ones for tests), small and uncompressed; the player scales it to the window. The left arrow key of the
// start scene plays it (script command 41); Esc or a click ends it early.
#include "avi.h"
#include "sample.h"
#include "sample_canvas.h"
#include "scene.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kVideoWidth = 160;
constexpr int32_t kVideoHeight = 120;
constexpr TSampleColour kField{230, 20, 200, 255};
// The start scene's key binding 1: the left arrow key.
constexpr int32_t kLeftArrowBinding = 1;

} // namespace

std::vector<uint8_t> SampleVideoFile(int32_t frameCount, int32_t fps)
{
    std::vector<TImage> frames;
    for (int32_t n = 0; n < frameCount; ++n) {
        TSampleCanvas frame(kVideoWidth, kVideoHeight, kField);
        const int32_t x = 8 + n * (kVideoWidth - 48) / std::max(frameCount - 1, 1);
        frame.Rect(x, 44, x + 32, 76, {250, 220, 40, 255});
        frames.push_back(std::move(frame.Image));
    }
    return AviWriteRaw(frames, fps);
}

void SampleAddVideoScript(SceneFile& scene)
{
    scene.Functions.push_back(ScriptFunction("video", {ScriptCommand(41, {}, {"sample.avi"})}));
    // Bound with the other keys at the end of the start function, once the intro is over. No tick
    // runs during the video, so the binding never sees the key let go and takes the next press
    // for holding it: bound to both, every press plays the video.
    scene.Functions[0].Commands.push_back(ScriptCommand(20, {kLeftArrowBinding}, {"video"}));
    scene.Functions[0].Commands.push_back(ScriptCommand(22, {kLeftArrowBinding}, {"video"}));
}

void WriteSampleVideo(const std::string& folder)
{
    SampleWriteFile(std::filesystem::path(folder) / "video" / "sample.avi", SampleVideoFile());
}
