#include "game/engine/zelScene/keys.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <memory>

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
    scene->ControlOn = false;
    InputKeyEvent(input, VK_LEFT, true);
    InputKeyEvent(input, VK_LEFT, false); // pressed and released while control is off
    InputTickKeys(*scene, 0.02f);
    scene->ControlOn = true;
    InputTickKeys(*scene, 0.02f);
    EXPECT_EQ(scene->KeyBindings[1].State, 0);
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
