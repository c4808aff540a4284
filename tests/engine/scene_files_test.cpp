/*
 * Tests the scene file reader, scene loading and the per-scene state reset against files built
 * with SceneFileWrite. Byte streams either go straight to SceneReadFile or are written into a
 * private SCENE folder for SceneLoad and SceneOpenFile. A refused read must leave the scene empty
 * and set to its defaults, with no sprites left under any layer. SceneResetState clears per-scene
 * values, while global functions, global timers and Vars outlive it. SceneLoad resets, opens,
 * reads and then runs the "start" function until its first wait.
 */
#include "script_fixture.h"
#include "work_folder.h"

#include "game/platform/files.h"
#include "tools/formats/sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a scene that fills every block, with two objects on layers 1 and 2 and a second road with
// no points, so that each count and each order check has a value to match.
SceneFile SampleScene()
{
    SceneFile f;
    f.Title = "Hall";
    f.Description = "The hall with the clock";
    SceneObjectSpec clock;
    clock.Layer = 1;
    clock.Name = "clock";
    // The 9.99 radius is expected back as 10 when the file is read.
    clock.Circles = {{10, 20, 30}, {40, 50, 9.99f}};
    SceneObjectSpec door;
    door.Layer = 2;
    door.Name = "door";
    f.Objects = {clock, door};
    // 41 columns rather than 40, so a read that keeps the default column count would fail, and
    // [40][29] tests the last column.
    f.Grid.resize(41);
    f.Grid[3][7] = 1;
    f.Grid[40][29] = 2;
    f.Areas = {{100, 50, 400, 300, 1, 2}};
    f.Roads = {{{{1, 2}, {3, 4}, {5, 6}}}, {}};
    // The 1000 ms wait sits between two SetVar commands, so a load can show where a blocking run
    // stops.
    f.Functions = {ScriptFunction("start", {SetVar(1, 11), WaitMs(1000), SetVar(2, 22)}),
                   ScriptFunction("other", {AddVar(3, 1)})};
    return f;
}

// A game folder of its own for the tests that open files; the working folder is restored after.
class SceneFolder : public ::testing::Test {
protected:
    SceneFolder() { std::filesystem::create_directories(work_.Path / "SCENE"); }
    // Names are relative to SCENE, the folder that the constructor creates under the work folder.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { work_.Write("SCENE/" + name, bytes); }

private:
    WorkFolder work_;
};

// Player -1 and key 37 for binding 1 are the same defaults that EveryLoadStartsFromTheDefaults
// checks after SceneResetState.
void ExpectEmptyWithDefaults(const TzelScene& scene)
{
    EXPECT_EQ(scene.ObjectCount(), 0);
    EXPECT_EQ(scene.AreaCount(), 0);
    EXPECT_EQ(scene.RoadCount(), 0);
    EXPECT_EQ(scene.FunctionCount(), 0);
    EXPECT_TRUE(scene.Objects.empty());
    EXPECT_TRUE(scene.Functions.empty());
    EXPECT_EQ(scene.Player, -1);
    EXPECT_EQ(scene.KeyBindings[1].Key, 37);
}

} // namespace

TEST(SceneFile, ReadsEveryBlockInOrder)
{
    auto scene = NewLayeredScene();
    Stream in(SceneFileWrite(SampleScene()));
    // Seek(0) rewinds the stream after the bytes are set, so the reader starts at the title.
    in.Seek(0);
    SceneReadFile(*scene, in);
    // Nothing may be left unread, so the reader must use every byte that the writer wrote.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(scene->Title, "Hall");
    EXPECT_EQ(scene->Description, "The hall with the clock");
    ASSERT_EQ(scene->ObjectCount(), 2);
    const TzelObject& clock = scene->Objects[0];
    EXPECT_EQ(clock.Name, "clock");
    EXPECT_EQ(clock.Layer, 1);
    ASSERT_EQ(clock.CircleCount(), 2);
    EXPECT_EQ(clock.Circles[1].Radius, 10.0f);
    EXPECT_EQ(clock.Sprite->Parent, scene->Layers[1]);
    EXPECT_EQ(scene->Objects[1].Sprite->Tag, 1) << "a sprite's tag is its object's index";
    EXPECT_EQ(scene->Objects[1].Sprite->Parent, scene->Layers[2]);
    EXPECT_EQ(scene->GridColumns(), 41);
    ASSERT_EQ(scene->Grid.size(), 41u);
    EXPECT_EQ(scene->Grid[3][7], 1);
    EXPECT_EQ(scene->Grid[40][29], 2);
    ASSERT_EQ(scene->AreaCount(), 1);
    // The third value of the area spec, 400, comes back as CenterX.
    EXPECT_EQ(scene->Areas[0].CenterX, 400.0f);
    EXPECT_EQ(scene->Areas[0].Function, 1);
    EXPECT_EQ(scene->Areas[0].CursorNumber, 2);
    EXPECT_TRUE(scene->Areas[0].Active);
    ASSERT_EQ(scene->RoadCount(), 2);
    ASSERT_EQ(scene->Roads[0].Count(), 3);
    EXPECT_EQ(scene->Roads[0].Points[2].Y, 6);
    EXPECT_EQ(scene->Roads[1].Count(), 0);
    ASSERT_EQ(scene->FunctionCount(), 2);
    EXPECT_EQ(scene->Functions[1].Name, "other");
    EXPECT_EQ(scene->Functions[0].Commands[2].A3(), 22);
}

TEST(SceneFile, ShortAndHostileFilesAreRefusedAndLeaveTheSceneEmpty)
{
    const std::vector<uint8_t> good = SceneFileWrite(SampleScene());
    // Every prefix shorter than the file must throw: each cut from 0 to 399, then cuts 400, 497,
    // 594 and so on, up to the file size.
    for (size_t cut = 0; cut < good.size(); cut += (cut < 400 ? 1 : 97)) {
        auto scene = NewLayeredScene();
        // A 40-column grid is set first, so the asserts below show that a refused read leaves the
        // grid as it found it.
        scene->Grid.assign(40, TGridColumn{});
        Stream in(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)));
        ASSERT_THROW(SceneReadFile(*scene, in), ReadError) << cut;
        ExpectEmptyWithDefaults(*scene);
        for (const TSceneNode* layer : scene->Layers)
            ASSERT_TRUE(layer->Children.empty()) << "the sprites of a refused file are freed";
        ASSERT_EQ(scene->GridColumns(), 40) << cut;
        ASSERT_EQ(scene->Grid.size(), 40u) << cut;
    }

    // Counts the file cannot hold, and an object layer that does not exist.
    const size_t objectCount = 31 + 151;
    // The first object's layer field follows the 4-byte object count.
    const size_t firstLayer = objectCount + 4;
    // The first object's circle count is 76 bytes past its layer field.
    const size_t firstCircleCount = firstLayer + 76;
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"object count", objectCount, 0x7fffffff},
        {"negative object count", objectCount, -1},
        {"layer 3", firstLayer, 3},
        {"layer -1", firstLayer, -1},
        {"circle count", firstCircleCount, 0x10000000},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        // The value is stored low byte first; -1 becomes four 0xff bytes and 3 becomes 03 00 00
        // 00.
        for (int b = 0; b < 4; ++b)
            bad[c.offset + size_t(b)] = uint8_t(uint32_t(c.value) >> (8 * b));
        auto scene = NewLayeredScene();
        Stream in(bad);
        EXPECT_THROW(SceneReadFile(*scene, in), ReadError) << c.what;
        ExpectEmptyWithDefaults(*scene);
    }

    // The last blocks' counts: grid columns, areas, roads, points and functions.
    for (const int block : {0, 1, 2, 3, 4}) {
        Stream out;
        // Hand-built headers are used for the later counts, because a written sample would hold
        // real data at those places. Each block before the target gets a zero count, and the
        // target gets 0x20000000.
        out.WriteString<30>("t");
        out.WriteString<150>("d");
        out.WriteInt32(0);
        if (block > 0)
            out.WriteInt32(0);
        if (block > 1)
            out.WriteInt32(0);
        // For block 3 the road count is 1, so the huge value lands on the first road's point
        // count.
        if (block > 2)
            out.WriteInt32(block == 3 ? 1 : 0);
        out.WriteInt32(0x20000000);
        out.WriteInt32(0);
        auto scene = NewLayeredScene();
        Stream in(out.TakeBytes());
        EXPECT_THROW(SceneReadFile(*scene, in), ReadError) << block;
        ExpectEmptyWithDefaults(*scene);
    }
}

TEST_F(SceneFolder, LoadRunsTheStartFunctionAndFadesIn)
{
    Write("hall.zel", SceneFileWrite(SampleScene()));
    const SceneFile empty;
    Write("empty.zel", SceneFileWrite(empty));

    auto scene = NewLayeredScene();
    // Set beforehand, so the test shows that SceneLoad clears it, while SceneResetState alone
    // keeps it.
    scene->InstantSwitch = true;
    SceneLoad(*scene, "hall.zel");
    EXPECT_EQ(scene->SceneName, "hall.zel");
    EXPECT_FALSE(scene->InstantSwitch);
    EXPECT_EQ(scene->FadeTime, 1.0f);
    EXPECT_TRUE(scene->FadeIn);
    EXPECT_EQ(scene->Vars[1], 11);
    // The run stops at the WaitMs: function 0 is suspended and resumes at command 2, so SetVar(2,
    // 22) has not run yet.
    EXPECT_EQ(scene->Vars[2], 0) << "the start function is a blocking run";
    EXPECT_EQ(scene->SuspendedFunction, 0);
    EXPECT_EQ(scene->ResumeCommand, 2);

    SceneClear(*scene);
    // The -1 shows that the second load sets FadeTime to 1 again rather than leaving the old value
    // in place.
    scene->FadeTime = -1;
    SceneLoad(*scene, "empty.zel");
    EXPECT_EQ(scene->FunctionCount(), 0);
    EXPECT_EQ(scene->SuspendedFunction, -1);
    EXPECT_EQ(scene->FadeTime, 1.0f);
    // A file with no grid still ends up with the default 40 columns.
    EXPECT_EQ(scene->GridColumns(), 40);
}

TEST_F(SceneFolder, EveryLoadStartsFromTheDefaults)
{
    SceneFile f = SampleScene();
    f.Functions = {ScriptFunction("start",
                                  {ScriptCommand(20, {1, 0, 8}, {"start", "start", "start"}),
                                   ScriptCommand(17, {5000, 0}, {"start"}), ScriptCommand(14, {}, {"start"}),
                                   ScriptCommand(23, {0})})};
    Write("a.zel", SceneFileWrite(f));

    auto scene = NewLayeredScene();
    // A global function, a global timer and a variable are set before the load so that the test
    // can check below what survives a reset.
    AddGlobalFunction(*scene, ScriptFunction("g", {}));
    ScriptStartGlobalTimer(*scene, 0, 9);
    scene->Vars[5] = 55;
    SceneLoad(*scene, "a.zel");
    // The start function's commands have set binding 8, timer 0 and ControlOn, so the reset below
    // has values to undo.
    EXPECT_EQ(scene->KeyBindings[8].Press, 0);
    EXPECT_EQ(scene->TimerFunc[0], 0);
    EXPECT_FALSE(scene->ControlOn);

    SceneClear(*scene);
    SceneResetState(*scene);
    // The default key of each binding; all handlers are -1 and all states 0.
    const int32_t keys[kKeyBindings] = {-1, 37, 39, 38, 40, 32, 2, 1, -1, -1};
    for (int b = 0; b < kKeyBindings; ++b) {
        const TzelKeyBinding& k = scene->KeyBindings[size_t(b)];
        EXPECT_EQ(k.Key, keys[b]) << b;
        EXPECT_EQ(k.Press, -1) << b;
        EXPECT_EQ(k.Release, -1) << b;
        EXPECT_EQ(k.Hold, -1) << b;
        EXPECT_EQ(k.State, 0) << b;
    }
    for (int k = 0; k < kTimerSlots; ++k)
        EXPECT_EQ(scene->TimerFunc[size_t(k)], -1);
    EXPECT_EQ(scene->TickFunction, -1);
    EXPECT_TRUE(scene->ControlOn);
    // What outlives a scene.
    EXPECT_EQ(scene->GlobalFunctionCount(), 1);
    EXPECT_EQ(scene->GlobalTimerFunc[0], 0);
    EXPECT_EQ(scene->Vars[5], 55);
}

TEST_F(SceneFolder, NamesAndMissingFiles)
{
    // 126 characters plus ".zel" gives 130, and SceneName keeps only the first 120.
    const std::string longName = std::string(126, 'n') + ".zel";
    const SceneFile f;
    Write(longName, SceneFileWrite(f));
    auto scene = NewLayeredScene();
    SceneOpenFile(*scene, longName);
    EXPECT_EQ(scene->SceneName.View(), longName.substr(0, 120));

    SceneClear(*scene);
    scene->Wait = 3;
    EXPECT_THROW(SceneLoad(*scene, "missing.zel"), FileOpenError);
    // The load fails at the open, but Wait is already -1, so the reset came first. The scene name
    // is still the one from the earlier open.
    EXPECT_EQ(scene->Wait, -1.0f) << "the defaults are set before the open";
    ExpectEmptyWithDefaults(*scene);
    EXPECT_EQ(scene->SceneName.View(), longName.substr(0, 120));
    // A name that climbs out of the scene folder is refused like a missing file.
    EXPECT_THROW(SceneOpenFile(*scene, "..\\..\\etc\\passwd"), FileOpenError);
}

TEST(SceneState, ResetStateSetsThePerSceneDefaults)
{
    auto scene = NewLayeredScene();
    TzelScene& s = *scene;
    s.SavePicture = 4;
    s.SkipScene = "x";
    s.EscPressed = s.EscWas = s.EscNow = true;
    s.InstantSwitch = true;
    s.ScrollX = s.ScrollTarget = 300;
    s.SunObject = s.CameraObject = s.DraggedObject = 2;
    s.ArrivalDone = false;
    s.WaypointCount = 5;
    s.WaypointIndex = 3;
    s.Walking = true;
    s.Wait = s.SwitchDelay = 2;
    s.AutoIdle = false;
    s.ScaleY = s.ScaleX = 0.5f;
    s.ScaleBandYOn = s.ScaleBandXOn = true;
    s.SuspendedFunction = 1;
    s.Active = false;
    s.ControlOn = s.ControlOnSaved = false;
    s.Loaded = true;
    s.ClickCooldown = 0.1f;
    s.SubtitleShown = s.CloseUpActive = true;
    s.WalkSpeed = 10;
    s.TurnQueueCount = 2;
    s.StepSounds[15][1] = "step";
    // Binding 9 gets a key, handlers and a nonzero state, so the reset has to clear each of them.
    s.KeyBindings[9] = TzelKeyBinding{65, 1, 2, 3, 2};
    s.TimerFunc[19] = 0;

    SceneResetState(s);
    EXPECT_EQ(s.SavePicture, 0);
    EXPECT_TRUE(s.SkipScene.empty());
    EXPECT_FALSE(s.EscPressed || s.EscWas || s.EscNow);
    EXPECT_TRUE(s.InstantSwitch) << "kept";
    EXPECT_EQ(s.ScrollX, 0.0f);
    EXPECT_EQ(s.ScrollTarget, 0.0f);
    EXPECT_EQ(s.SunObject, -1);
    EXPECT_EQ(s.CameraObject, -1);
    EXPECT_EQ(s.DraggedObject, -1);
    EXPECT_TRUE(s.ArrivalDone);
    EXPECT_EQ(s.WaypointCount, 0);
    EXPECT_EQ(s.WaypointIndex, -1);
    EXPECT_FALSE(s.Walking);
    EXPECT_EQ(s.Wait, -1.0f);
    EXPECT_EQ(s.SwitchDelay, -1.0f);
    EXPECT_TRUE(s.AutoIdle);
    EXPECT_EQ(s.ScaleY, 1.0f);
    EXPECT_EQ(s.ScaleX, 1.0f);
    EXPECT_FALSE(s.ScaleBandYOn || s.ScaleBandXOn);
    EXPECT_EQ(s.SuspendedFunction, -1);
    EXPECT_TRUE(s.Active);
    EXPECT_TRUE(s.ControlOn && s.ControlOnSaved);
    EXPECT_FALSE(s.Loaded);
    EXPECT_EQ(s.ClickCooldown, -1.0f);
    EXPECT_FALSE(s.SubtitleShown || s.CloseUpActive);
    EXPECT_EQ(s.WalkSpeed, 150.0f);
    EXPECT_EQ(s.TurnQueueCount, 0);
    EXPECT_TRUE(s.StepSounds[15][1].Empty());
    EXPECT_EQ(s.KeyBindings[9].Key, -1);
    EXPECT_EQ(s.KeyBindings[9].State, 0);
    EXPECT_EQ(s.TimerFunc[19], -1);
}

TEST_F(SceneFolder, SampleStartScenePlaysItsIntro)
{
    WriteSampleScene(".");
    WriteSampleSound("."); // the start scene loads the sample sound bank
    auto scene = NewLayeredScene();
    SceneLoad(*scene, "init.zel");
    EXPECT_FALSE(scene->ControlOn);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->Vars[2], 1);
    // Key bindings run only with player control, so no key can cut the intro short; Space stays
    // unbound, as it would otherwise start the intro's last line again after it.
    EXPECT_EQ(scene->KeyBindings[5].Press, -1);
    EXPECT_GE(ScriptFindGlobalFunction(*scene, "setup"), 0);
    EXPECT_EQ(scene->Grid[20][25], 2);

    // Twelve ticks of 0.25 s make 3.0 s: the 0.5 s wait is over, but control stays off until the
    // next tick brings the total to 3.25 s.
    for (int i = 0; i < 12; ++i)
        TickScript(*scene, 0.25f);
    EXPECT_EQ(scene->SavePicture, 1) << "after the 0.5 s wait";
    EXPECT_FALSE(scene->ControlOn);
    TickScript(*scene, 0.25f);
    EXPECT_TRUE(scene->ControlOn) << "the 3 s timer gives control back";
    EXPECT_EQ(scene->Vars[1], 0);
    EXPECT_EQ(scene->Vars[4], 12);
    // The intro sets no tick function.
    EXPECT_EQ(scene->TickFunction, -1);
}

TEST(SceneState, ResetStateEmptiesTheListsSoTheNextSceneStartsAtIndexZero)
{
    auto scene = NewLayeredScene();
    Stream first(SceneFileWrite(SampleScene()));
    first.Seek(0);
    SceneReadFile(*scene, first);
    // A caller that skips SceneClear: the reset alone must not leave the old scene behind.
    SceneResetState(*scene);
    ExpectEmptyWithDefaults(*scene);
    for (const TSceneNode* layer : scene->Layers)
        EXPECT_TRUE(layer->Children.empty()) << "the old objects' sprites are freed";

    SceneFile next;
    SceneObjectSpec lamp;
    lamp.Name = "lamp";
    next.Objects = {lamp};
    next.Areas = {{20, 20, 700, 100, 1, 0}};
    next.Roads = {{{{7, 8}}}};
    next.Functions = {ScriptFunction("start", {})};
    Stream second(SceneFileWrite(next));
    second.Seek(0);
    SceneReadFile(*scene, second);
    ASSERT_EQ(scene->ObjectCount(), 1);
    EXPECT_EQ(ObjectFind(*scene, "lamp"), 0);
    // The tag is the new index 0, not an index carried over from the two old objects.
    EXPECT_EQ(scene->Objects[0].Sprite->Tag, 0);
    EXPECT_EQ(ObjectFind(*scene, "clock"), -1);
    EXPECT_FALSE(ObjectValid(*scene, 1));
    EXPECT_EQ(scene->AreaCount(), 1);
    // (400, 300) lies inside the old area's bounds, and the new area starts at (20, 20), so a
    // match would mean the old area is still present.
    EXPECT_TRUE(InputAreasAt(*scene, 400, 300).empty()) << "the old click area is gone";
    ASSERT_EQ(scene->RoadCount(), 1);
    EXPECT_EQ(scene->Roads[0].Points[0].X, 7);
    EXPECT_EQ(scene->FunctionCount(), 1);
    EXPECT_EQ(ScriptFindFunction(*scene, "other"), -1);
}
