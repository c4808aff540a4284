/*
 * Creates the two screen texts the scene owns: the subtitle line at its fixed place and a hidden
 * hint caption. It also opens and closes subtitles. Showing one records the voice sample's handle
 * so that hiding can stop that sample. Hiding also ends the script wait.
 */
#include "subtitles.h"

#include "record.h"

namespace {

constexpr int32_t kFontTextureSize = 512;
constexpr float kTextHeight = 26;

THUDString& SubtitleMakeText(TzelScene& scene, TSceneNode& parent, size_t owner)
{
    // Owner 0 is the subtitle line and owner 1 the hint. Each call replaces whatever ScreenTexts
    // held at that index.
    scene.ScreenTexts[owner] = HudStringCreate(parent);
    THUDString& hud = *scene.ScreenTexts[owner];
    hud.Node->Library = scene.Library3;
    hud.Node->MaterialName = "fnt1";
    HudStringLoadFont(hud, "fnt1.dat", kFontTextureSize);
    hud.Node->Height = kTextHeight;
    hud.Alignment = 1;
    return hud;
}

} // namespace

void SubtitleCreateTexts(TzelScene& scene, TSceneNode& parent)
{
    THUDString& line = SubtitleMakeText(scene, parent, 0);
    line.Node->X = kSubtitleX;
    line.Node->Y = kSubtitleY;
    HudStringSetWrappedText(line, "", 200);
    scene.SubtitleText = &line;

    // The inventory places the caption itself.
    THUDString& hint = SubtitleMakeText(scene, parent, 1);
    hint.Node->Visible = false;
    HudStringSetText(hint, "");
    scene.HintText = &hint;
}

void SubtitleShow(TzelScene& scene, int32_t handle, std::string_view text)
{
    if (scene.SubtitlesOn) {
        scene.SubtitleSample = handle;
        // Whether the panel shows follows the text after wrapping, so text that wraps to nothing
        // leaves the panel hidden.
        bool shown = !text.empty();
        if (scene.SubtitleText) {
            HudStringSetWrappedText(*scene.SubtitleText, text, kSubtitleWrapWidth);
            shown = !HudStringGetText(*scene.SubtitleText).empty();
        }
        if (scene.SubPanel)
            scene.SubPanel->Visible = shown;
    }
    // Set even with subtitles off, so the line still counts as open.
    scene.SubtitleShown = true;
}

void SubtitleHide(TzelScene& scene)
{
    SoundStopSampleHandle(scene.Sound, scene.SubtitleSample);
    if (scene.SubtitleText)
        HudStringSetText(*scene.SubtitleText, "");
    if (scene.SubPanel)
        scene.SubPanel->Visible = false;
    scene.SubtitleShown = false;
    // -1 stops ScriptTickWait from counting and lets a held blocking run resume.
    scene.Wait = -1;
}
