#include "sketches.h"

#include "camera.h"
#include "files.h"
#include "inventory.h"
#include "record.h"
#include "script.h"
#include "subtitles.h"

#include <string>

namespace {

bool RightButtonDown(TzelScene& scene) { return scene.Input != nullptr && InputKeyTest(*scene.Input, VK_RBUTTON); }

// The subtitle of a voice sample: its table entry, entry 0 for a sample without one.
std::string_view VoiceSubtitle(const TzelSound& sound, int32_t sample)
{
    const int32_t comment = sound.Samples[size_t(sample)].CommentIndex;
    const bool inTable = comment >= 0 && comment < int32_t(sound.Comments.size());
    return sound.Comments[inTable ? size_t(comment) : 0].View();
}

// The sketch that has just finished: the page sound, then its voice line with the line's length
// added to the wait and its subtitle drawn without the panel.
void PlayFinishedSound(TzelScene& scene)
{
    TzelSound& sound = scene.Sound;
    TzelSketchManager& sketches = scene.Sketches;
    SoundPlaySample(sound, SoundFindSample(sound, "00_esk"));
    if (sketches.FinishedSound == "_none")
        return;
    const int32_t voice = SoundFindSample(sound, sketches.FinishedSound);
    SoundPlaySample(sound, voice);
    sketches.Timer += float(SoundSampleLengthMs(sound, voice)) / 1000.0f;
    // A name the bank does not hold shows no subtitle.
    if (voice >= 0)
        SubtitleShow(scene, sound.Samples[size_t(voice)].Handle, VoiceSubtitle(sound, voice));
    if (scene.SubPanel != nullptr)
        scene.SubPanel->Visible = false;
}

} // namespace

void SketchSequenceStart(TzelScene& scene, std::string_view name, int32_t open, float dt)
{
    SubtitleHide(scene);
    scene.LeftDown = false;
    scene.LeftWasDown = false;
    // The panel is laid out hidden, as for a mouse at the top of the screen.
    scene.Inventory.Slide = 1;
    InventorySlide(scene.Inventory, 0, dt);
    TzelSketchManager& sketches = scene.Sketches;
    TzelGameLayer& frame = scene.GameLayers[1];
    SketchManagerLoadFromFile(sketches, "SKETCHES\\" + std::string(name));
    SketchManagerStart(sketches);
    if (sketches.Count <= 0) {
        // Nothing to play, so nothing would ever close the frame. With the frame closed it stays so
        // and counts as just closed: the driver's next tick goes on as after any sequence (the
        // follow-up scene or the waiting script). A sequence that plays is past its last sketch now
        // and ends as usual when its running wait is out; a closing frame closes anyway.
        if (!LayerMainShown(frame))
            frame.JustClosed = true;
        else if (sketches.Current >= 0)
            sketches.Current = sketches.Count;
    } else {
        if (open == 0)
            LayerStartOpen(frame);
        else if (open == 1)
            LayerShowOpened(frame);
        if (scene.Cursor != nullptr && scene.Cursor->Visible) {
            scene.CursorHiddenBySketch = true;
            scene.Cursor->Visible = false;
        }
    }
    // The calling function suspends until the frame has closed again.
    scene.Wait = 0.001f;
}

void SketchSequenceFrameClosed(TzelScene& scene, float dt)
{
    TzelGameLayer& frame = scene.GameLayers[1];
    TzelSketchManager& sketches = scene.Sketches;
    SketchManagerHide(sketches);
    frame.JustClosed = false;
    frame.SkipCoverFade = !sketches.FollowUpScene.Empty();
    if (sketches.FollowUpScene.Empty()) {
        scene.Wait = -1;
        ScriptResume(scene, dt);
        CameraFollow(scene, dt);
        return;
    }
    const std::string next = sketches.FollowUpScene.Str();
    sketches.FollowUpScene = "";
    SceneClear(scene);
    // The follow-up scene fades in from the black of the closed frame: the load starts that fade
    // and shows its black at once.
    SceneLoad(scene, next);
}

void SketchSequenceTick(TzelScene& scene, float dt)
{
    TzelSketchManager& sketches = scene.Sketches;
    SketchManagerUpdate(sketches, dt);
    if (sketches.TimerExpired)
        SubtitleHide(scene);
    if (!sketches.FinishedSound.empty())
        PlayFinishedSound(scene);
    // Hurry: a right button that was down at the previous check cuts the wait to a tenth of a
    // second and closes the voice line; held down, it keeps cutting every wait.
    if (sketches.Timer > 0) {
        scene.RightDown = RightButtonDown(scene);
        if (scene.RightWasDown) {
            SubtitleHide(scene);
            sketches.Timer = 0.1f + dt;
        }
        scene.RightWasDown = scene.RightDown;
    }
    if (sketches.Current < 0) {
        LayerStartClose(scene.GameLayers[1]);
        SubtitleHide(scene);
    }
}
