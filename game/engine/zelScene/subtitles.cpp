#include "subtitles.h"

#include "record.h"

void SubtitleCreateTexts(TzelScene& scene, TSceneNode& parent)
{
    // Later: HudStringLoadFont ("fnt1.dat", 512) and HudStringSetWrappedText for SubtitleText
    // (centred at kSubtitleX, kSubtitleY, empty text wrapped at 200) and HintText (centred, hidden,
    // empty), both with material "fnt1" of the interface library and height 26, under parent.
}

void SubtitleShow(TzelScene& scene, int32_t handle, std::string_view text)
{
    if (scene.SubtitlesOn) {
        scene.SubtitleSample = handle;
        // Later: HudStringSetWrappedText (SubtitleText, text, kSubtitleWrapWidth); the panel then
        // follows HudStringGetText, which wrapping never empties.
        if (scene.SubPanel)
            scene.SubPanel->Visible = !text.empty();
    }
    scene.SubtitleShown = true;
}

void SubtitleHide(TzelScene& scene)
{
    SoundStopSampleHandle(scene.Sound, scene.SubtitleSample);
    // Later: HudStringSetText (SubtitleText, "").
    if (scene.SubPanel)
        scene.SubPanel->Visible = false;
    scene.SubtitleShown = false;
    scene.Wait = -1;
}
