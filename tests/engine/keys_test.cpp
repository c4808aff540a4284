#include "script_fixture.h"
#include "work_folder.h"

#include "game/engine/zelScene/keys.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

namespace {

struct KeysFixture : ::testing::Test {
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    TInputState input;

    void SetUp() override { scene->Input = &input; }
    // One tick with the key held (or not) for the whole tick.
    void Tick(int32_t vk, bool down, float dt = 0.02f)
    {
        InputKeyEvent(input, vk, down);
        InputTickKeys(*scene, dt);
    }
};

} // namespace

TEST_F(KeysFixture, BindingStatesFollowTheKeyTickByTick)
{
    TzelKeyBinding& b = scene->KeyBindings[5];
    b.Key = VK_SPACE;
    const struct {
        bool down;
        int32_t state;
    } steps[] = {
        {true, 1}, {true, 2}, {true, 2}, {false, 3}, {true, 3}, {false, 0}, // held three ticks
        {true, 1}, {false, 1}, {true, 2},                                   // one-tick press
    };
    for (const auto& s : steps) {
        Tick(VK_SPACE, s.down);
        EXPECT_EQ(b.State, s.state);
    }
    InputResetKeys(*scene);
    EXPECT_EQ(b.State, 0);
}

TEST_F(KeysFixture, UnboundBindingsNeverGoDown)
{
    InputKeyEvent(input, 0, true);
    InputTickKeys(*scene, 0.02f);
    for (const TzelKeyBinding& b : scene->KeyBindings)
        EXPECT_EQ(b.State, 0);
}

TEST_F(KeysFixture, EscSkipsTheCutSceneOnlyWithoutPlayerControl)
{
    scene->SceneName = "intro.zel";
    scene->PrevSceneName = "old.zel";
    scene->Wait = 3;
    scene->EscPressed = true;

    scene->SkipScene = "street.zel";
    InputTickKeys(*scene, 0.02f); // control on, no save picture: nothing
    EXPECT_EQ(scene->SceneName.Str(), "intro.zel");
    EXPECT_EQ(scene->Wait, 3);

    scene->ControlOn = false;
    scene->SkipScene.clear();
    InputTickKeys(*scene, 0.02f);
    EXPECT_EQ(scene->SceneName.Str(), "intro.zel");

    scene->SkipScene = "street.zel";
    InputTickKeys(*scene, 0.02f);
    EXPECT_EQ(scene->SceneName.Str(), "street.zel");
    EXPECT_EQ(scene->PrevSceneName.Str(), "intro.zel");
    EXPECT_EQ(scene->Wait, -1);
    EXPECT_EQ(scene->FadeTime, 1);
    EXPECT_FALSE(scene->FadeIn);
    EXPECT_EQ(scene->SwitchDelay, 1);

    scene->InstantSwitch = true;
    scene->SkipScene = "other.zel";
    InputTickKeys(*scene, 0.02f);
    EXPECT_EQ(scene->PrevSceneName.Str(), "intro.zel");
}

TEST_F(KeysFixture, PressesWithoutControlAreDroppedUnlessTheKeyIsStillDown)
{
    scene->KeyBindings[1].Key = VK_LEFT;
    for (const bool stillDown : {false, true}) {
        scene->ControlOn = false;
        InputKeyEvent(input, VK_LEFT, true);
        if (!stillDown)
            InputKeyEvent(input, VK_LEFT, false); // pressed and released while control is off
        InputTickKeys(*scene, 0.02f);
        ScriptExecute(*scene, ScriptCommand(23, {1}), 0); // control back, as a script gives it
        InputTickKeys(*scene, 0.02f);
        EXPECT_EQ(scene->KeyBindings[1].State, stillDown ? 1 : 0) << stillDown;
        InputKeyEvent(input, VK_LEFT, false);
    }
}

// The engine's own keys are not read while the player has no control: a tap of F2, F3 or F5 made
// then is kept and acts once, on the first tick with control, and not again on the tick after. Each
// key is tapped in a scene of its own, since F3 would load what F2 writes.
TEST_F(KeysFixture, EngineKeysPressedWithoutControlActOnceWhenControlComesBack)
{
    const WorkFolder folder;
    std::filesystem::create_directories(folder.Path / "save");
    const std::filesystem::path quick = folder.Path / "save" / "quick.save";
    // Each returns how often its key acted since it was last asked, and takes away what shows it.
    const struct {
        int32_t key;
        int (*acts)(TzelScene& scene, const std::filesystem::path& quick);
    } keys[] = {
        // The quick save written.
        {VK_F2, [](TzelScene&, const std::filesystem::path& quick) { return int(std::filesystem::remove(quick)); }},
        // The quick save there (empty) and refused, with the reason: the folder has no load scene.
        {VK_F3,
         [](TzelScene& scene, const std::filesystem::path& quick) {
             std::ofstream(quick).flush();
             const std::string messages = std::exchange(scene.ErrorMessage, {});
             return messages.empty() ? 0 : int(std::count(messages.begin(), messages.end(), '\r')) + 1;
         }},
        // A tick's worth of day time, 0.2 s / 4.
        {VK_F5,
         [](TzelScene& scene, const std::filesystem::path&) {
             return int(std::lround(std::exchange(scene.DayTime.Time, 0.0f) / 0.05f));
         }},
    };
    for (const auto& k : keys) {
        scene = std::make_unique<TzelScene>();
        input = {};
        scene->Input = &input;
        k.acts(*scene, quick);
        scene->ControlOn = false;
        InputKeyEvent(input, k.key, true);
        InputKeyEvent(input, k.key, false);
        for (int tick = 0; tick < 3; ++tick) {
            InputTickKeys(*scene, 0.2f);
            EXPECT_EQ(k.acts(*scene, quick), 0) << k.key << " without control, tick " << tick;
        }
        ScriptExecute(*scene, ScriptCommand(23, {1}), 0); // control back, as a script gives it
        InputTickKeys(*scene, 0.2f);
        EXPECT_EQ(k.acts(*scene, quick), 1) << k.key << " on the first tick with control";
        InputTickKeys(*scene, 0.2f);
        EXPECT_EQ(k.acts(*scene, quick), 0) << k.key << " on the tick after";
        EXPECT_TRUE(scene->ErrorMessage.empty()) << k.key << ": " << scene->ErrorMessage;
    }
}

TEST_F(KeysFixture, F5AdvancesTheTimeOfDayAndWraps)
{
    scene->DayTime.Time = 0.9f;
    Tick(VK_F5, true, 0.2f);
    EXPECT_FLOAT_EQ(scene->DayTime.Time, 0.95f);
    Tick(VK_F5, true, 0.4f);
    EXPECT_NEAR(scene->DayTime.Time, 0.05f, 1e-6);
    Tick(VK_F5, false, 0.4f);
    EXPECT_NEAR(scene->DayTime.Time, 0.05f, 1e-6);
}

namespace {

// Bindings whose functions count their runs in variables: press in 1, hold in 2, release in 3.
struct KeyRunsFixture : ::testing::Test {
    std::unique_ptr<TzelScene> scene = NewScene();
    TInputState input;

    void SetUp() override
    {
        scene->Input = &input;
        AddFunction(*scene, ScriptFunction("entry", {AddVar(0, 1)}));
        AddFunction(*scene, ScriptFunction("press", {AddVar(1, 1)}));
        AddFunction(*scene, ScriptFunction("hold", {AddVar(2, 1)}));
        AddFunction(*scene, ScriptFunction("release", {AddVar(3, 1)}));
        AddFunction(*scene, ScriptFunction("lock", {ScriptCommand(23, {0}), AddVar(4, 1)}));
    }
    void Tick(int32_t vk, bool down)
    {
        InputKeyEvent(input, vk, down);
        InputTickKeys(*scene, 0.02f);
    }
    int32_t Var(int32_t i) const { return scene->Vars[size_t(i)]; }
};

} // namespace

TEST_F(KeyRunsFixture, HeldKeyRunsPressOnceHoldEveryTickAndReleaseOnce)
{
    TzelKeyBinding& b = scene->KeyBindings[5]; // space by default
    ASSERT_EQ(b.Key, VK_SPACE);
    b.Press = 1;
    b.Hold = 2;
    b.Release = 3;
    for (int tick = 0; tick < 3; ++tick)
        Tick(VK_SPACE, true);
    Tick(VK_SPACE, false);
    Tick(VK_SPACE, false);
    EXPECT_EQ(Var(1), 1);
    EXPECT_EQ(Var(2), 2);
    EXPECT_EQ(Var(3), 1);
    EXPECT_EQ(b.State, 0);
}

TEST_F(KeyRunsFixture, ReleaseRunsFunctionZeroButPressAndHoldDoNot)
{
    TzelKeyBinding& b = scene->KeyBindings[1];
    b.Press = 0;
    b.Hold = 0;
    b.Release = 0;
    Tick(VK_LEFT, true);
    Tick(VK_LEFT, true);
    EXPECT_EQ(Var(0), 0);
    Tick(VK_LEFT, false);
    EXPECT_EQ(Var(0), 1);
}

TEST_F(KeyRunsFixture, TakingControlAwayEndsTheBindingsOfThatTickOnly)
{
    scene->KeyBindings[1].Press = 4; // turns player control off
    scene->KeyBindings[2].Press = 1;
    scene->DayTime.Time = 0.5f;
    InputKeyEvent(input, VK_RIGHT, true);
    InputKeyEvent(input, VK_F5, true);
    Tick(VK_LEFT, true);
    EXPECT_EQ(Var(4), 1);
    EXPECT_EQ(Var(1), 0); // the later binding was not looked at
    EXPECT_FLOAT_EQ(scene->DayTime.Time, 0.505f); // the fixed keys still were
    EXPECT_EQ(scene->KeyBindings[1].State, 0); // the control switch reset the states
}
