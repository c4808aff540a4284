#include "script_fixture.h"
#include "work_folder.h"

#include "game/engine/zelScene/keys.h"
#include "tools/formats/sample.h"

#include <gtest/gtest.h>

namespace {

struct SampleInventory : ::testing::Test {
    WorkFolder Folder;
    std::unique_ptr<TzelScene> Scene = NewScene();

    void Load(std::string_view name)
    {
        WriteSampleScene(".");
        WriteSampleInventory(".");
        WriteSampleSound("."); // the start scene loads the sample sound bank
        SceneLoad(*Scene, name);
    }
};

} // namespace

// The sample start scene's story as a player meets it: after the intro the watch is carried; the
// table gives key and rope, combining them makes the key on a rope, and the stranger gives a coin
// at first and then trades the letter for the key on a rope.
TEST_F(SampleInventory, StartSceneStoryRunsThroughItsSteps)
{
    Load("init.zel");
    TzelScene* scene = Scene.get();
    for (int i = 0; i < 3; ++i)
        TickScript(*scene, 0.25f);
    TInventory& inv = scene->Inventory;
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1}));
    EXPECT_EQ(scene->KeyBindings[3].Press, ScriptFindFunction(*scene, "find coin"));
    const int32_t combine = ScriptFindGlobalFunction(*scene, "combine");
    ASSERT_GE(combine, 0);

    const auto run = [&](std::string_view name) { ScriptRunFunction(*scene, ScriptFindFunction(*scene, name), 0, 0, false); };
    run("take things");
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 2, 3}));
    inv.HeldItem = -1;
    InventorySelectItem(inv, 3);
    InventorySelectItem(inv, 2);
    ScriptRunGlobalFunction(*scene, combine, 0, 0);
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 4}));

    run("talk");
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 4, 5}));
    run("talk"); // nothing held: the stranger waits for the key on a rope
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 4, 5}));
    inv.HeldItem = 4;
    run("talk");
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 5, 6}));

    run("find coin"); // carried already
    run("lose coin");
    run("find coin");
    EXPECT_EQ(inv.Items, (std::vector<int32_t>{1, 6, 5}));
}

TEST_F(SampleInventory, EscSkipsTheCutScene)
{
    Load("cutscene.zel");
    TzelScene* scene = Scene.get();
    EXPECT_FALSE(scene->ControlOn);
    scene->EscPressed = true;
    InputTickKeys(*scene, 0.02f);
    EXPECT_EQ(scene->SceneName.Str(), "init.zel");
    EXPECT_EQ(scene->FadeTime, 1);
}
