// Values from scripts, scene files and the running motion that reach the edges of the number
// ranges: none may turn into undefined behaviour or endless recursion.
#include "objects_fixture.h"
#include "script_fixture.h"
#include "work_folder.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/cursor.h"
#include "game/engine/zelScene/walk.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

struct ScriptDataFixture : ObjectsFixture, ::testing::Test {
    void Run(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {})
    {
        CommandTableGet()[size_t(opcode)](Scene, ScriptCommand(opcode, a, s), 0);
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

// A property runs off the int32 range when an accelerating object flies on (its speed grows each
// tick) or a scene file holds such a position; the script reads it saturated, a NaN as 0.
TEST_F(ScriptDataFixture, PropertiesBeyondTheIntRangeReachScriptsSaturated)
{
    const int32_t box = Add("box", 0, 0);
    Add("target", 0, 0);
    struct Case { float value; int32_t read; } cases[] = {
        {3e9f, INT32_MAX}, {kInf, INT32_MAX}, {-3e9f, INT32_MIN}, {-kInf, INT32_MIN}, {kNaN, 0}, {2.5f, 2},
    };
    for (const auto& c : cases) {
        Obj(box).Props[kPropX] = c.value;
        Run(64, {7, kPropX}, {"box"});
        EXPECT_EQ(Scene.Vars[7], c.read) << c.value;
        // Command 62 places relative to the other object's rounded position.
        Run(62, {5, 0, 0, 0}, {"target", "box"});
        EXPECT_EQ(Obj(1).Props[kPropX], float(c.read) + 5) << c.value;
    }
}

TEST_F(ScriptDataFixture, WalkMarkerWithAScrollThatIsNoNumber)
{
    Scene.WalkMarker = SceneNodeAdd(Root, TNodeKind::Sprite);
    Scene.FadeTime = -1;
    AddPlayer(400, 400);
    Scene.ScrollX = kNaN;
    Input.MouseX = 100;
    Input.MouseY = 100;
    CursorUpdate(Scene);
    // Read as no scroll: the cell under the mouse is free.
    EXPECT_TRUE(Scene.WalkMarker->Visible);
}

// The band ends come from command 42 as any two integers; their distance may not fit an int32.
TEST_F(ScriptDataFixture, PerspectiveBandsSpanningTheWholeIntRange)
{
    const int32_t p = AddPlayer(0, 0);
    Run(42, {0, INT32_MIN, INT32_MAX, 500, 1500});
    Run(42, {1, INT32_MIN, INT32_MAX, 500, 1500});
    WalkApplyPerspective(Scene);
    EXPECT_NEAR(Scene.ScaleY, 1.0f, 1e-3f);
    EXPECT_NEAR(Scene.ScaleX, 1.0f, 1e-3f);
    EXPECT_NEAR(Obj(p).Sprite->Width, 40.0f, 0.1f);
}

// Two scenes whose start functions switch to each other at once would load each other until the
// stack runs out. The nesting is held; the switch beyond it is left to the next tick's transition.
TEST(ScriptSceneSwitch, ScenesThatSwitchToEachOtherAtOnceEnd)
{
    const WorkFolder folder;
    for (const auto& [name, next] : {std::pair{"a.zel", "b.zel"}, std::pair{"b.zel", "a.zel"}}) {
        SceneFile f;
        f.Functions = {ScriptFunction("start", {AddVar(1, 1), ScriptCommand(50, {0, 1}, {next})})};
        folder.Write(std::string("SCENE/") + name, SceneFileWrite(f));
    }
    auto scene = NewLayeredScene();
    SceneLoad(*scene, "a.zel");
    EXPECT_GT(scene->Vars[1], 1) << "the first switches happen at once";
    EXPECT_LT(scene->Vars[1], 100);
    EXPECT_GE(scene->SwitchDelay, 0.0f) << "a switch stays pending";

    // A single instant switch still loads the scene at once.
    SceneFile single;
    single.Functions = {ScriptFunction("start", {SetVar(2, 7)})};
    folder.Write("SCENE/c.zel", SceneFileWrite(single));
    scene->SceneName.Set("x.zel");
    CommandTableGet()[50](*scene, ScriptCommand(50, {0, 1}, {"c.zel"}), 0);
    EXPECT_EQ(scene->SceneName, "c.zel");
    EXPECT_EQ(scene->Vars[2], 7);
}
