#include "script_fixture.h"
#include "shell_fakes.h"
#include "work_folder.h"

#include "game/engine/zelScene/cursor.h"
#include "game/engine/zelScene/keys.h"
#include "tools/formats/sample.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The sample played through the shell as a player plays it: clicks and ticks of the game.
struct SamplePlay : ::testing::Test {
    static constexpr float kDt = 0.02f;
    ShellFixture Shell;

    TzelScene& S() { return Shell.S(); }
    void MouseAt(int32_t x, int32_t y)
    {
        Shell.Input.MouseX = x;
        Shell.Input.MouseY = y;
    }
    // Ticks until the scene named name has loaded and faded in and the player has control, with no
    // walk, wait or script pending.
    void WaitForControlIn(std::string_view name)
    {
        const auto ready = [&] {
            const TzelScene& s = S();
            return s.SceneName.Str() == name && s.ControlOn && s.FadeTime < 0 && s.SwitchDelay < 0 && s.Wait <= 0 &&
                   !s.Walking && s.SuspendedFunction < 0;
        };
        for (int k = 0; k < 2000 && !ready(); ++k)
            SceneTick(S(), kDt);
        ASSERT_TRUE(ready()) << "waiting in " << S().SceneName.Str() << " for control in " << name;
    }
    // A left click at a screen point, and the ticks that its cooldown takes.
    void ClickAt(int32_t x, int32_t y)
    {
        MouseAt(x, y);
        InputKeyEvent(Shell.Input, VK_LBUTTON, true);
        SceneTick(S(), kDt);
        InputKeyEvent(Shell.Input, VK_LBUTTON, false);
        for (int k = 0; k < 15; ++k)
            SceneTick(S(), kDt);
    }
    // A click on the area whose function is named function, as the click runs it: for areas that lie
    // off the screen as it is scrolled now.
    void ClickArea(std::string_view function)
    {
        const int32_t f = ScriptFindFunction(S(), function);
        ASSERT_GE(f, 0) << function;
        ScriptRunFunction(S(), f, 0, kDt, false);
    }
    const TzelObject& Object(std::string_view name)
    {
        const int32_t index = ObjectFind(S(), name);
        EXPECT_GE(index, 0) << name;
        return S().Objects[size_t(std::max(index, 0))];
    }
    std::string Shows(std::string_view name) { return Object(name).Sprite->MaterialName; }
};

} // namespace

// The sample remembers what the player took and did: the table gives the key and the rope once
// and stays bare, the chest stays open and the lamp out, whether the player comes back through the
// courtyard's way out or after the cut scene.
TEST_F(SamplePlay, TakenThingsAndOpenedChestStayAsLeftOnReturn)
{
    WaitForControlIn("init.zel");
    EXPECT_EQ(Shows("table"), "table_full");
    ClickAt(160, 460);
    EXPECT_EQ(S().Inventory.Items, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Shows("table"), "table_bare");
    // The key and the rope become the key on a rope: a table that gave them again would show.
    TInventory& inv = S().Inventory;
    InventorySelectItem(inv, 3);
    InventorySelectItem(inv, 2);
    ScriptRunGlobalFunction(S(), ScriptFindGlobalFunction(S(), "combine"), 0, kDt);
    ASSERT_EQ(inv.Items, (std::vector<int32_t>{1, 4}));

    ClickAt(20, 450); // the doorway into the courtyard
    WaitForControlIn("court.zel");
    ClickArea("chest");
    WaitForControlIn("court.zel");
    ClickArea("lamp");
    WaitForControlIn("court.zel");
    EXPECT_EQ(Shows("chest"), "chest_open");
    EXPECT_EQ(Shows("lamp"), "lamp_off");

    // The way out at the right edge, in view now that the player stands by the lamp.
    ASSERT_EQ(std::lround(S().ScrollX), 400);
    ClickAt(785, 400);
    WaitForControlIn("init.zel");
    const auto expectTableBare = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Shows("table"), "table_bare");
        ClickAt(160, 460);
        EXPECT_EQ(S().Inventory.Items, (std::vector<int32_t>{1, 4}));
    };
    expectTableBare("back from the courtyard");

    ClickAt(740, 450); // the gate: the cut scene, then the start scene again
    WaitForControlIn("init.zel");
    expectTableBare("back from the cut scene");

    ClickAt(20, 450);
    WaitForControlIn("court.zel");
    EXPECT_EQ(Shows("chest"), "chest_open");
    EXPECT_EQ(Shows("lamp"), "lamp_off");
    EXPECT_FALSE(Object("lamp").Animating) << "the flame's frames run on";
}

// Over every click area of the sample's scenes the cursor shows a picture the interface pack has:
// none of them hides it.
TEST_F(SamplePlay, EveryAreaShowsACursorThePackHas)
{
    for (const char* name : {"init.zel", "court.zel", "cutscene.zel"}) {
        SceneClear(S());
        SceneLoad(S(), name);
        TzelScene& s = S();
        const float widest = float(s.GridColumns() * 20 - 800);
        for (const TzelArea& area : s.Areas) {
            s.ScrollX = std::clamp(area.CenterX - 400, 0.0f, widest);
            MouseAt(int32_t(area.CenterX - s.ScrollX), int32_t(area.CenterY));
            CursorUpdate(s);
            SCOPED_TRACE(testing::Message() << name << ", area at " << area.CenterX << ", " << area.CenterY);
            EXPECT_EQ(s.Cursor->MaterialName, "cursor0" + std::to_string(area.CursorNumber));
            EXPECT_NE(MaterialLibraryFind(*s.Library3, s.Cursor->MaterialName), nullptr);
        }
    }
}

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
