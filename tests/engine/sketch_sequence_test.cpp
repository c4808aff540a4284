// A sketch sequence as the player meets it, tick by tick: a script starts it, the frame opens, the
// pictures move and hold, a voice line adds its length and shows its subtitle, the right button
// hurries it, the frame closes, and the script goes on or the follow-up scene loads.
#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/script.h"
#include "scene_fixture.h"
#include "tests/sound/fake_sound_library.h"
#include "tools/formats/scene.h"
#include "tools/formats/sketch.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Steps that add up exactly: the slide takes 4 of them per quarter second.
constexpr float kDt = 0.0625f;

struct SketchSequence : ::testing::Test {
    TFakeSoundLibrary lib;
    // The page's material is there when the frame is first built, as the game's interface pack has it.
    SceneFixture fixture{{"mbl_bgr1"}};
    TzelScene& scene = fixture.S();
    TzelGameLayer& frame = scene.GameLayers[1];

    SketchSequence()
    {
        scene.Sound.Library = &lib;
        SoundInit(scene.Sound);
        scene.Sound.Comments[2].Set("Line two");
        lib.LengthMs["SFX\\OGG\\voice.ogg"] = 1000;
        fixture.Folder.Write("SFX/sk.bnk", WriteSoundBank({{"00_esk", false, "esk.ogg", 0},
                                                           {"voice", false, "voice.ogg", 2}},
                                                          {}));
        SoundLoadBank(scene.Sound, "SFX\\sk.bnk");
    }

    // Two sketches that each arrive in two steps: the first says the voice line and holds a quarter
    // second, the second comes an eighth of a second later and holds nothing.
    void WriteSequence(const std::string& followUp)
    {
        TSketchRecord a;
        a.Scale = 1;
        a.ShrinkSpeed = 8;
        a.HoldMs = 250;
        a.SoundName = "voice";
        a.MaterialName = "a";
        TSketchRecord b = a;
        b.HoldMs = 0;
        b.DelayMs = 125;
        b.SoundName = "";
        b.MaterialName = "b";
        fixture.Folder.Write("SKETCHES/seq", WriteSketchFile({a, b}, followUp));
    }

    // The blocking run of a function that starts the sequence and then sets variable 1.
    void StartFromScript(int32_t open)
    {
        ScriptAddFunction(scene, "start");
        scene.Functions.back() = ScriptFunction("start", {ScriptCommand(38, {15, 1}), ScriptCommand(38, {5, open}, {"seq"}),
                                                          ScriptCommand(18, {1, 1, 1})});
        ScriptRunFunction(scene, scene.FunctionCount() - 1, 0, kDt, false);
    }

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            SceneTick(scene, kDt);
    }

    // The files of the samples played so far, in order.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> files;
        for (const auto& [id, channel] : lib.Channels)
            files.push_back(lib.Paths.at(channel.Sample));
        return files;
    }
    bool VoicePlaying() const
    {
        for (const auto& [id, channel] : lib.Channels)
            if (lib.Paths.at(channel.Sample) == "SFX\\OGG\\voice.ogg" && channel.Status != 0)
                return true;
        return false;
    }
    void Click(int32_t vk, bool down) { InputKeyEvent(fixture.Input, vk, down); }
};

TEST_F(SketchSequence, PlaysHoldsSpeaksHurriesClosesAndResumesTheScript)
{
    WriteSequence("");
    StartFromScript(0);
    EXPECT_FLOAT_EQ(scene.Wait, 0.001f);
    EXPECT_EQ(scene.SuspendedFunction, scene.FunctionCount() - 1);
    EXPECT_FALSE(scene.Cursor->Visible);
    EXPECT_TRUE(scene.CursorHiddenBySketch);
    EXPECT_EQ(scene.Inventory.Slide, 1);
    EXPECT_EQ(scene.Sketches.Current, 0);
    EXPECT_TRUE(scene.Sketches.Entries[0].Sprite->Visible);
    EXPECT_EQ(scene.Sketches.Entries[0].Sprite->MaterialName, "a");
    EXPECT_TRUE(frame.Running);

    // The sequence waits while the frame slides open: half a second.
    Tick(7);
    EXPECT_EQ(scene.Sketches.Entries[0].Scale, 1);
    EXPECT_TRUE(scene.CloseUpActive);
    Tick();
    EXPECT_FALSE(frame.Running);
    EXPECT_EQ(scene.Sketches.Entries[0].Scale, 0.5f);
    EXPECT_TRUE(Played().empty());

    // Sketch 0 arrives: the page sound and the voice line, whose second joins the hold and the
    // next sketch's delay; the subtitle shows without its panel.
    Tick();
    EXPECT_EQ(Played(), (std::vector<std::string>{"SFX\\OGG\\esk.ogg", "SFX\\OGG\\voice.ogg"}));
    EXPECT_FLOAT_EQ(scene.Sketches.Timer, 0.25f + 0.125f + 1.0f);
    EXPECT_EQ(HudStringGetText(*scene.SubtitleText), "Line two");
    EXPECT_TRUE(scene.SubtitleShown);
    EXPECT_FALSE(scene.SubPanel->Visible);
    EXPECT_TRUE(scene.Sketches.Entries[1].Sprite->Visible);

    // A right click: pressed on one tick, seen as held on the next, which cuts the wait and the
    // voice line.
    Click(VK_RBUTTON, true);
    Tick();
    EXPECT_FLOAT_EQ(scene.Sketches.Timer, 1.375f - kDt);
    EXPECT_TRUE(VoicePlaying());
    Click(VK_RBUTTON, false);
    Tick();
    EXPECT_FLOAT_EQ(scene.Sketches.Timer, 0.1f + kDt);
    EXPECT_FALSE(VoicePlaying());
    EXPECT_FALSE(scene.SubtitleShown);

    Tick(3); // the cut wait runs out
    EXPECT_TRUE(scene.Sketches.TimerExpired);
    EXPECT_EQ(scene.Sketches.Entries[1].Scale, 1);
    Tick(2); // sketch 1 arrives: the page sound alone
    EXPECT_EQ(Played().size(), 3u);
    EXPECT_EQ(scene.Sketches.Current, 2);
    Tick(); // no hold after it: the sequence ends and the frame starts closing
    EXPECT_EQ(scene.Sketches.Current, -1);
    EXPECT_TRUE(frame.Running);
    EXPECT_TRUE(frame.Closing);

    // The script stands still until the frame has closed, half a second later.
    Tick(7);
    EXPECT_EQ(scene.Vars[1], 0);
    EXPECT_TRUE(scene.Sketches.Entries[1].Sprite->Visible);
    Tick();
    EXPECT_EQ(scene.Vars[1], 1);
    EXPECT_FALSE(scene.Sketches.Entries[0].Sprite->Visible);
    EXPECT_FALSE(scene.Sketches.Entries[1].Sprite->Visible);

    // The cover fades for another half second while the overlay still holds the screen; then the
    // cursor comes back.
    Tick(7);
    EXPECT_TRUE(scene.CloseUpActive);
    EXPECT_FALSE(scene.Cursor->Visible);
    Tick();
    EXPECT_FALSE(scene.CloseUpActive);
    EXPECT_TRUE(scene.Cursor->Visible);
    EXPECT_FALSE(scene.CursorHiddenBySketch);
}

TEST_F(SketchSequence, FollowUpSceneLoadsInsteadOfResumingTheScript)
{
    SceneFile next;
    next.Title = "Next";
    next.Functions.push_back(ScriptFunction("start", {ScriptCommand(18, {2, 1, 7})}));
    fixture.Folder.Write("SCENE/next.zel", SceneFileWrite(next));
    WriteSequence("next.zel");
    StartFromScript(1); // the frame stands open at once
    EXPECT_FALSE(frame.Running);
    scene.Sketches.Entries[3].Sprite->Library = nullptr;

    // Two steps of sketch 0, its wait of 1.375 s, two steps of sketch 1, the end, the closing.
    Tick(2 + 22 + 2 + 1);
    EXPECT_EQ(scene.Sketches.Current, -1);
    Tick(7);
    EXPECT_NE(scene.Title, "Next");
    Tick();
    EXPECT_EQ(scene.Title, "Next");
    EXPECT_EQ(scene.Vars[2], 7);
    EXPECT_EQ(scene.Vars[1], 0);
    EXPECT_TRUE(scene.Sketches.FollowUpScene.Empty());
    EXPECT_TRUE(frame.SkipCoverFade);
    EXPECT_TRUE(scene.FadeSprite->Visible);
    EXPECT_FALSE(scene.Sketches.Entries[1].Sprite->Visible);
    EXPECT_EQ(scene.Sketches.Entries[3].Sprite->Library, &fixture.Library1); // every load hands it over

    // The new scene fades in from the closed frame's black; then the cover is gone at once and
    // the game is back.
    Tick(8);
    EXPECT_FALSE(scene.FadeSprite->Visible);
    Tick();
    EXPECT_FALSE(frame.Sprites[5]->Visible);
    EXPECT_FALSE(scene.CloseUpActive);
    EXPECT_TRUE(scene.Cursor->Visible);
}

size_t CountNodes(const TSceneNode& node)
{
    size_t n = 1;
    for (const auto& child : node.Children)
        n += CountNodes(*child);
    return n;
}

// The frame is rebuilt by script, typically by a scene's start function on every load: the scene
// graph stays as it was, and the frame is the frame as built, the sketches between its shadow
// strips and its cover.
TEST_F(SketchSequence, RebuildingTheFrameLeavesNothingBehind)
{
    SceneFile again;
    again.Title = "Again";
    again.Functions.push_back(ScriptFunction("start", {ScriptCommand(38, {14})}));
    fixture.Folder.Write("SCENE/again.zel", SceneFileWrite(again));
    const size_t nodes = CountNodes(fixture.Root);
    const std::vector<TSceneNode*> pictures = frame.Sprites;
    frame.Sprites[0]->X = 1;
    frame.Sprites[5]->Visible = true;
    for (int k = 0; k < 100; ++k) {
        SceneClear(scene);
        SceneLoad(scene, "again.zel");
        ScriptExecute(scene, ScriptCommand(38, {14}), kDt);
    }
    EXPECT_EQ(CountNodes(fixture.Root), nodes);
    EXPECT_EQ(frame.Sprites, pictures);
    EXPECT_EQ(frame.Sprites[0]->X, 512);
    EXPECT_TRUE(frame.Sprites[0]->Visible);
    for (const int32_t hidden : {2, 5, 6})
        EXPECT_FALSE(frame.Sprites[size_t(hidden)]->Visible) << hidden;
    EXPECT_EQ(SceneNodeIndex(*scene.Sketches.Entries[0].Sprite), 5);
    EXPECT_EQ(SceneNodeIndex(*frame.Sprites[5]), 5 + kSketchSlots);
    EXPECT_FALSE(frame.Root->Visible);

    // A sequence still plays in it once the last load has faded in.
    Tick(8);
    WriteSequence("");
    StartFromScript(1);
    Tick(2);
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_TRUE(scene.Sketches.Entries[1].Sprite->Visible);
}

// A slide cuts the page's texture step with the picture, down to 0 when it closes; a rebuild of the
// frame after a sequence (the follow-up scene's start function) or in the middle of a slide must
// not take the cut step for the page's own. The page repeats its texture: a step of 2.
TEST_F(SketchSequence, RebuildKeepsThePagesOwnTextureStep)
{
    TGLLibMaterial& page = fixture.Library3.Materials[1];
    ASSERT_EQ(frame.MainMaterialIndex, 1);
    page.TextureScale.X = 2;
    ScriptExecute(scene, ScriptCommand(38, {14}), kDt);
    ASSERT_EQ(frame.MainScaleX, 2);
    WriteSequence("");
    StartFromScript(1);
    Tick(2 + 22 + 2 + 1 + 8); // the sequence, then the closing slide
    ASSERT_EQ(scene.Vars[1], 1);
    ScriptExecute(scene, ScriptCommand(38, {14}), kDt);
    EXPECT_EQ(frame.MainScaleX, 2);

    StartFromScript(0);
    Tick(4);
    EXPECT_FLOAT_EQ(page.TextureScale.X, 1);
    ScriptExecute(scene, ScriptCommand(38, {14}), kDt); // half open
    EXPECT_EQ(page.TextureScale.X, 2);
    EXPECT_EQ(frame.MainScaleX, 2);
    Tick(); // the script that started the sequence goes on
    EXPECT_FALSE(scene.CloseUpActive);

    StartFromScript(0);
    Tick(4);
    EXPECT_FLOAT_EQ(page.TextureScale.X, 1);
    Tick(4);
    EXPECT_EQ(page.TextureScale.X, 2);
    EXPECT_EQ(frame.Sprites[2]->Width, 800);
}

// A function that asks for a scene switch with its fade and then starts a sequence: the next
// scene's start function rebuilds the frame, which hides the page and ends the sequence before it
// has played. Nothing is drawn, so nothing may hold the screen: the game tick runs again (the start
// function's wait ends and it goes on) and the cursor comes back.
TEST_F(SketchSequence, RebuildDuringTheOpeningSlideLetsTheGameGoOn)
{
    SceneFile next;
    next.Title = "Next";
    next.Functions = {ScriptFunction("start", {ScriptCommand(38, {14}), ScriptCommand(15, {100}), ScriptCommand(18, {2, 1, 1})})};
    fixture.Folder.Write("SCENE/next.zel", SceneFileWrite(next));
    WriteSequence("");
    ScriptAddFunction(scene, "go");
    scene.Functions.back() = ScriptFunction(
        "go", {ScriptCommand(38, {15, 1}), ScriptCommand(50, {0}, {"next.zel"}), ScriptCommand(38, {5, 0}, {"seq"})});
    ScriptRunFunction(scene, scene.FunctionCount() - 1, 0, kDt, false);
    ASSERT_TRUE(frame.Running);
    ASSERT_FALSE(scene.Cursor->Visible);

    Tick(8 + 8 + 4); // the fade-out and the switch, the fade-in, the start function's wait
    EXPECT_EQ(scene.Title, "Next");
    EXPECT_FALSE(frame.Running);
    EXPECT_FALSE(scene.CloseUpActive);
    EXPECT_EQ(scene.Vars[2], 1);
    EXPECT_TRUE(scene.Cursor->Visible);
    EXPECT_FALSE(scene.CursorHiddenBySketch);
}

// A sketch file without sketches has nothing to play: the frame does not stay over the scene, and
// what follows a sequence follows at once.
TEST_F(SketchSequence, FileWithoutSketchesEndsTheSequenceAtOnce)
{
    fixture.Folder.Write("SKETCHES/seq", WriteSketchFile({}, ""));
    StartFromScript(0);
    Tick();
    EXPECT_EQ(scene.Vars[1], 1);
    EXPECT_FALSE(frame.Sprites[2]->Visible);
    EXPECT_FALSE(scene.CloseUpActive);
    EXPECT_TRUE(scene.Cursor->Visible);

    SceneFile next;
    next.Title = "Next";
    fixture.Folder.Write("SCENE/next.zel", SceneFileWrite(next));
    fixture.Folder.Write("SKETCHES/seq", WriteSketchFile({}, "next.zel"));
    StartFromScript(1);
    Tick();
    EXPECT_EQ(scene.Title, "Next");
    EXPECT_FALSE(frame.Sprites[2]->Visible);
}

// An empty file started while a sequence plays ends that sequence: the frame closes as after its
// last sketch, none of the replaced sketches goes on, and the script that started the first goes on.
TEST_F(SketchSequence, FileWithoutSketchesEndsARunningSequence)
{
    WriteSequence("");
    StartFromScript(1);
    Tick(2 + 22); // sketch 1 is due to move
    ASSERT_EQ(scene.Sketches.Current, 1);
    fixture.Folder.Write("SKETCHES/none", WriteSketchFile({}, ""));
    ScriptExecute(scene, ScriptCommand(38, {5, 1}, {"none"}), kDt);
    Tick();
    EXPECT_EQ(scene.Sketches.Current, -1);
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_TRUE(frame.Closing);
    Tick(8);
    EXPECT_EQ(scene.Vars[1], 1);
    EXPECT_FALSE(frame.Sprites[2]->Visible);
}

TEST_F(SketchSequence, MissingFileStopsTheCommandAndKeepsTheLoadedSequence)
{
    WriteSequence("");
    StartFromScript(1);
    EXPECT_THROW(ScriptExecute(scene, ScriptCommand(38, {5, 1}, {"none"}), kDt), FileOpenError);
    EXPECT_EQ(scene.Sketches.Count, 2);
    EXPECT_EQ(scene.Sketches.Current, 0);
}

} // namespace

// The bundled sample: after the start scene's intro the right arrow key plays the three sketches
// of the courtyard's pack with the voice line and its subtitle, and the courtyard follows.
TEST(SampleSketches, RightArrowPlaysTheSequenceAndTheCourtyardFollows)
{
    TFakeSoundLibrary lib;
    SceneFixture fixture;
    TzelScene& scene = fixture.S();
    fixture.Folder.WriteStartFiles();
    scene.Sound.Library = &lib;
    SoundInit(scene.Sound);
    SoundLoadComments(scene.Sound, "comments.dat");
    SceneLoad(scene, "init.zel");

    int ticks = 0;
    const auto tick = [&] {
        SceneTick(scene, 0.05f);
        ++ticks;
    };
    while (!scene.ControlOn && ticks < 200)
        tick();
    ASSERT_TRUE(scene.ControlOn);
    while (scene.FadeTime >= 0 || scene.Wait > 0)
        tick();
    InputKeyEvent(fixture.Input, VK_RIGHT, true);
    tick();
    InputKeyEvent(fixture.Input, VK_RIGHT, false);
    ASSERT_EQ(scene.Sketches.Count, 3);

    std::vector<std::string> shown; // the materials of the sketches, as each appears
    std::string subtitle;
    for (int k = 0; k < 400 && scene.Title != "Courtyard"; ++k) {
        for (const TzelSketch& s : scene.Sketches.Entries)
            if (s.Sprite->Visible && (shown.empty() || shown.back() != s.Sprite->MaterialName) &&
                std::find(shown.begin(), shown.end(), s.Sprite->MaterialName) == shown.end())
                shown.push_back(s.Sprite->MaterialName);
        if (scene.SubtitleShown && subtitle.empty())
            subtitle = HudStringGetText(*scene.SubtitleText);
        tick();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"sketch_1", "sketch_2", "sketch_3"}));
    for (const std::string& material : shown)
        EXPECT_GE(MaterialLibraryIndexOf(fixture.Library1, material), 0) << material;
    EXPECT_FALSE(subtitle.empty());
    bool voice = false;
    for (const auto& [id, channel] : lib.Channels)
        voice = voice || lib.Paths.at(channel.Sample) == "SFX\\OGG\\voice_sketch.ogg";
    EXPECT_TRUE(voice);
    EXPECT_EQ(scene.Title, "Courtyard");
}
