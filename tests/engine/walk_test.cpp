#include "objects_fixture.h"
#include "scene_fixture.h"
#include "game/engine/zelScene/facing.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/texture.h"
#include "game/engine/zelScene/files.h"
#include "game/platform/files.h"
#include "tools/formats/sample.h"
#include "work_folder.h"
#include "tools/formats/scene_records.h"

#include <gtest/gtest.h>

namespace {

// One game tick: clicks, the objects, then the player's wait, walk step and turns, the camera.
void Tick(ObjectsFixture& f, float dt) { SceneTickGame(f.Scene, dt); }

void SetPath(TzelScene& scene, std::initializer_list<TWaypoint> points)
{
    scene.WaypointCount = 0;
    for (const TWaypoint& p : points)
        scene.Waypoints[size_t(scene.WaypointCount++)] = p;
}

} // namespace

TEST(WalkUpdateSpeed, HalfAsFastUpAndDownAsAcross)
{
    struct Case { float heading, speed; } cases[] = {{270, 75}, {90, 75}, {0, 150}, {180, 150}, {315, 96.967f}};
    for (const auto& c : cases) {
        ObjectsFixture f;
        f.AddPlayer(0, 0);
        f.Player().Props[kPropHeading] = c.heading;
        WalkUpdateSpeed(f.Scene);
        EXPECT_NEAR(f.Scene.WalkSpeedNow, c.speed, 1e-3) << c.heading;
    }
}

TEST(WalkApplyPerspective, VerticalBandScalesAboutTheAnchorAndTheSpeedFollows)
{
    struct Case { float y, scale; } cases[] = {{250, 0.5f}, {300, 0.5f}, {400, 0.75f}, {500, 1}, {600, 1}};
    for (const auto& c : cases) {
        ObjectsFixture f;
        const int32_t p = f.AddPlayer(200, c.y);
        TzelObject& o = f.Obj(p);
        o.Props[kPropAnchorX] = 10;
        o.Props[kPropAnchorY] = 80;
        f.Scene.ScaleBandY = {300, 500, 0.5f, 1};
        f.Scene.ScaleBandYOn = true;
        f.Scene.Walking = true;
        o.Props[kPropSpeed] = 1;
        ObjectUpdateSprite(f.Scene, p);
        WalkApplyPerspective(f.Scene);
        EXPECT_FLOAT_EQ(f.Scene.ScaleY, c.scale) << c.y;
        EXPECT_FLOAT_EQ(f.Scene.ScaleX, 1);
        EXPECT_FLOAT_EQ(o.Sprite->Width, 40 * c.scale);
        EXPECT_FLOAT_EQ(o.Sprite->Height, 80 * c.scale);
        // The anchor stays on the ground point.
        EXPECT_FLOAT_EQ(o.Sprite->X, 200 - 10 * c.scale);
        EXPECT_FLOAT_EQ(o.Sprite->Y, c.y - 80 * c.scale);
        EXPECT_FLOAT_EQ(o.Props[kPropSpeed], 150 * c.scale); // heading 0
    }
}

TEST(WalkApplyPerspective, HorizontalBandScalesAndRotates)
{
    struct Case { float x, scale, rotation; } cases[] = {{50, 0.8f, -10}, {100, 0.8f, -10}, {200, 1.0f, 0}, {300, 1.2f, 10}, {900, 1.2f, 10}};
    for (const auto& c : cases) {
        ObjectsFixture f;
        f.AddPlayer(c.x, 400);
        f.Scene.ScaleBandX = {100, 300};
        f.Scene.BandScale[0] = 0.8f;
        f.Scene.BandScale[1] = 1.2f;
        f.Scene.BandRotation[0] = -10;
        f.Scene.BandRotation[1] = 10;
        f.Scene.ScaleBandXOn = true;
        f.Scene.ScaleY = 0.5f; // left from a band that is now off
        WalkApplyPerspective(f.Scene);
        EXPECT_FLOAT_EQ(f.Scene.ScaleX, c.scale) << c.x;
        EXPECT_FLOAT_EQ(f.Scene.ScaleY, 1);
        EXPECT_FLOAT_EQ(f.Player().Props[kPropRotation], c.rotation);
    }

    ObjectsFixture off;
    off.AddPlayer(0, 0);
    off.Player().Props[kPropRotation] = 33;
    WalkApplyPerspective(off.Scene); // both bands off: nothing at all
    EXPECT_EQ(off.Player().Props[kPropRotation], 33);
}

TEST(WalkStep, SnapsOntoEachWaypointAndTurnsThereBeforeWalkingOn)
{
    ObjectsFixture f;
    f.AddPlayer(100, 100);
    f.Scene.Direction = 1; // already facing right: the walk starts without a turn
    SetPath(f.Scene, {{200, 100}, {200, 300}});
    WalkStart(f.Scene);
    EXPECT_FALSE(f.Scene.ControlOn);
    EXPECT_TRUE(f.Player().Animating);
    EXPECT_LE(f.Scene.Wait, 0);

    int ticks = 0;
    while (f.Scene.WaypointIndex == 0 && ticks++ < 100)
        Tick(f, 0.05f);
    EXPECT_EQ(f.Player().Props[kPropX], 200); // exactly on the waypoint
    EXPECT_EQ(f.Player().Props[kPropY], 100);
    EXPECT_EQ(f.Player().Props[kPropSpeed], 0);
    EXPECT_EQ(f.Player().Props[kPropHeading], 270);
    EXPECT_EQ(f.Scene.Direction, 3);
    ASSERT_GT(f.Scene.Wait, 0); // the turn from right to down

    while (f.Scene.Wait > 0 && ticks++ < 200) {
        Tick(f, 0.05f);
        EXPECT_EQ(f.Player().Props[kPropY], 100); // the turn holds the player on the waypoint
    }
    // Once the wait is over the speed is worked out again for the new heading.
    EXPECT_FLOAT_EQ(f.Player().Props[kPropSpeed], 75);
    Tick(f, 0.05f);
    EXPECT_FLOAT_EQ(f.Player().Props[kPropY], 103.75f);

    while (f.Scene.Walking && ticks++ < 400)
        Tick(f, 0.05f);
    EXPECT_EQ(f.Player().Props[kPropX], 200);
    EXPECT_EQ(f.Player().Props[kPropY], 300);
    EXPECT_EQ(f.Scene.WaypointIndex, -1);
    EXPECT_EQ(f.Scene.WaypointCount, 0);
    EXPECT_TRUE(f.Scene.ControlOn);
    EXPECT_TRUE(f.Scene.ArrivalDone);
}

TEST(WalkStep, AWaitHoldsTheWalkAndItGoesOnAtFullSpeed)
{
    ObjectsFixture f;
    f.AddPlayer(100, 100);
    f.Scene.Direction = 1;
    SetPath(f.Scene, {{400, 100}});
    WalkStart(f.Scene);
    Tick(f, 0.05f);
    const float x = f.Player().Props[kPropX];

    f.Scene.Wait = 1;
    Tick(f, 0.05f); // the objects still move with the speed set before the wait
    Tick(f, 0.05f);
    const float held = f.Player().Props[kPropX];
    Tick(f, 0.05f);
    EXPECT_EQ(f.Player().Props[kPropX], held);
    EXPECT_GT(held, x);

    f.Scene.Wait = -1;
    Tick(f, 0.05f); // the walk step restores the speed; the next tick moves
    Tick(f, 0.05f);
    EXPECT_FLOAT_EQ(f.Player().Props[kPropX], held + 7.5f);
}

TEST(WalkStop, EndsTheWalkOnlyWhenTheScriptAllowsControl)
{
    ObjectsFixture f;
    f.AddPlayer(100, 100);
    SetPath(f.Scene, {{400, 100}});
    WalkStart(f.Scene);
    f.Scene.SuspendedFunction = 3;

    f.Scene.ControlOnSaved = false;
    WalkStop(f.Scene);
    EXPECT_TRUE(f.Scene.Walking);
    EXPECT_EQ(f.Scene.SuspendedFunction, 3);

    f.Scene.ControlOnSaved = true;
    WalkStop(f.Scene);
    EXPECT_FALSE(f.Scene.Walking);
    EXPECT_TRUE(f.Scene.ControlOn);
    EXPECT_EQ(f.Scene.SuspendedFunction, -1);
    EXPECT_EQ(f.Scene.WaypointIndex, -1);
    EXPECT_EQ(f.Player().Props[kPropSpeed], 0);
    EXPECT_EQ(f.Player().Props[kPropX], 100); // stops where it stands
}

TEST(PlayerSet, FindsPlacesAndTakesThePlayerLibrary)
{
    ObjectsFixture f;
    TGLMaterialLibrary playerLibrary;
    f.Scene.Library2 = &playerLibrary;
    f.Add("prop", 0, 0);
    const int32_t hero = f.Add("hero", 0, 0);
    GridSetCell(f.Scene, 7, 20, kCellStart);
    PlayerSet(f.Scene, "hero");
    EXPECT_EQ(f.Scene.Player, hero);
    EXPECT_EQ(f.Obj(hero).Props[kPropX], 140);
    EXPECT_EQ(f.Obj(hero).Props[kPropY], 400);
    EXPECT_EQ(f.Obj(hero).Sprite->Library, &playerLibrary);

    PlayerSet(f.Scene, "nobody");
    EXPECT_EQ(f.Scene.Player, -1);
}

// The end-of-walk pose: the arrival animation of a straight facing, or a turn from a diagonal
// to face the viewer or away from it, ending on that direction's idle animation.
TEST(WalkArrive, StraightFacingsShowTheirArrivalDiagonalsTurnToTheirIdle)
{
    struct Case { int32_t facing, direction; const char* shown; } cases[] = {
        {0, 0, "arrive0"}, {1, 1, "arrive1"}, {2, 2, "arrive2"}, {3, 3, "arrive3"},
        {4, 3, "stand3"},  {7, 3, "stand3"},  {5, 2, "stand2"},  {6, 2, "stand2"},
    };
    for (const Case& c : cases) {
        ObjectsFixture f;
        f.AddPlayer(100, 100);
        for (int d = 0; d < 4; ++d) {
            f.Scene.ArrivalAnimations[size_t(d)] = "arrive" + std::to_string(d);
            f.Scene.StandAnimations[size_t(d)] = "stand" + std::to_string(d);
            AddPackEntry(f.Scene.PlayerMaterials, "arrive" + std::to_string(d), "", 100);
            AddPackEntry(f.Scene.PlayerMaterials, "stand" + std::to_string(d), "", 100);
        }
        f.Player().Sprite->MaterialName = "walking";
        f.Scene.Direction = c.facing;
        f.Scene.ArrivalDone = false;
        WalkArrive(f.Scene);
        for (int i = 0; i < 20; ++i)
            TurnQueueTick(f.Scene, 0.05f);
        EXPECT_EQ(f.Scene.Direction, c.direction) << c.facing;
        EXPECT_EQ(f.Player().Sprite->MaterialName, c.shown) << c.facing;

        // Once per walk.
        f.Player().Sprite->MaterialName = "walking";
        WalkArrive(f.Scene);
        EXPECT_EQ(f.Player().Sprite->MaterialName, "walking") << c.facing;
    }
}

TEST(WalkFindPath, AClickedCellIsReachedAlongItsWaypoints)
{
    ObjectsFixture f;
    f.AddPlayer(40, 40);
    WalkFindPath(f.Scene, 6, 12); // corner (120,60), then (120,240)
    int ticks = 0;
    bool passedCorner = false;
    while (f.Scene.Walking && ticks++ < 500) {
        Tick(f, 0.02f);
        passedCorner = passedCorner || (f.Player().Props[kPropX] == 120 && f.Player().Props[kPropY] == 60);
        EXPECT_LE(f.Player().Props[kPropX], 120.5f);
    }
    EXPECT_TRUE(passedCorner);
    EXPECT_EQ(f.Player().Props[kPropX], 120);
    EXPECT_EQ(f.Player().Props[kPropY], 240);
}

TEST(SampleLocation, ThePlayerStartsOnItsCellAndWalksAroundThePond)
{
    Stream in(SampleLocationSceneFile());
    ObjectsFixture f;
    SceneReadFile(f.Scene, in);
    EXPECT_EQ(f.Scene.ObjectCount(), 9);
    EXPECT_EQ(f.Scene.AreaCount(), 3);
    EXPECT_EQ(f.Scene.GridColumns(), 60);

    PlayerSet(f.Scene, "hero");
    ASSERT_GE(f.Scene.Player, 0);
    EXPECT_EQ(f.Player().Props[kPropX], 200);
    EXPECT_EQ(f.Player().Props[kPropY], 500);

    // Beyond the pond: no line or L path gets there, the road below the pond does.
    WalkFindPath(f.Scene, 35, 23);
    ASSERT_TRUE(f.Scene.Walking);
    EXPECT_GE(f.Scene.WaypointCount, 3);
    int ticks = 0;
    while (f.Scene.Walking && ticks++ < 1000)
        Tick(f, 0.02f);
    EXPECT_EQ(f.Player().Props[kPropX], 700);
    EXPECT_EQ(f.Player().Props[kPropY], 460);
}

TEST(SampleLocation, EveryStartMaterialIsInThePacksAndTheLampFlickers)
{
    WorkFolder folder;
    WriteSampleLocation(".");
    WriteSamplePacks(".");
    ObjectsFixture f;
    PackLoadFromFile(f.Scene.ObjectMaterials, "GFX\\court.vkp");
    PackLoadFromFile(f.Scene.PlayerMaterials, "GFX\\person.vkp");
    Stream in = GameFileRead("SCENE\\court.zel");
    SceneReadFile(f.Scene, in);
    for (int32_t i = 0; i < f.Scene.ObjectCount(); ++i) {
        const TzelMatLib& pack = f.Obj(i).Name == "hero" ? f.Scene.PlayerMaterials : f.Scene.ObjectMaterials;
        EXPECT_GE(PackFindEntry(pack, f.Obj(i).Sprite->MaterialName), 0) << f.Obj(i).Name.Str();
    }
    const int32_t lamp = ObjectFind(f.Scene, "lamp");
    f.Obj(lamp).Animating = true;
    Tick(f, 0.05f);
    Tick(f, 0.05f);
    Tick(f, 0.05f); // past the 120 ms of the first flame
    EXPECT_EQ(f.Obj(lamp).Sprite->MaterialName, "lamp_1");
}

// The courtyard lies between the overlay frame's bars (rows 44 to 555 of the screen), which every
// sample scene shows: its floor and its click areas; and the walks to the chest and the lamp end on
// free floor beside them, clear of their pictures.
TEST(SampleLocation, FloorAndAreasLieBetweenTheBarsAndTheWalksEndBesideTheObjects)
{
    Stream in(SampleLocationSceneFile());
    ObjectsFixture f;
    SceneReadFile(f.Scene, in);
    for (int32_t c = 0; c < f.Scene.GridColumns(); ++c)
        for (int32_t r = 0; r < 30; ++r)
            if (f.Scene.Grid[size_t(c)][size_t(r)] != 1) {
                EXPECT_GE(r * 20, 44) << c << ", " << r;
                EXPECT_LE(r * 20 + 19, 555) << c << ", " << r;
            }
    for (const TzelArea& area : f.Scene.Areas) {
        EXPECT_GE(area.CenterY - area.Height / 2, 44);
        EXPECT_LE(area.CenterY + area.Height / 2, 556);
    }

    constexpr float kPlayerHalfWidth = 14; // the person pictures' body, 28 pixels wide
    for (const char* name : {"chest", "lamp"}) {
        const int32_t walk = ScriptFindFunction(f.Scene, name);
        ASSERT_GE(walk, 0) << name;
        const TzelCommand& to = f.Scene.Functions[size_t(walk)].Commands[0];
        ASSERT_EQ(to.Opcode, 8) << name;
        EXPECT_NE(f.Scene.Grid[size_t(to.A1())][size_t(to.A2())], 1) << name;
        const TzelObject& thing = f.Obj(ObjectFind(f.Scene, name));
        const float x = float(to.A1() * 20);
        const float half = thing.Props[kPropWidth] / 2 + kPlayerHalfWidth;
        EXPECT_TRUE(x < thing.Props[kPropX] - half || x > thing.Props[kPropX] + half) << name;
    }
}

// Each thing on the courtyard's floor stands on its foot: its ground point, by which the depth
// order sorts, is the bottom of its picture, so the player is drawn in front of the open chest when
// standing below it and behind it when standing above it.
TEST(SampleLocation, ThingsOnTheFloorAreSortedByTheirFoot)
{
    SceneFixture f;
    f.Folder.WriteStartFiles();
    TzelScene& s = f.S();
    SceneLoad(s, "court.zel");
    for (const char* name : {"chest", "lamp", "hero"}) {
        const TzelObject& thing = s.Objects[size_t(ObjectFind(s, name))];
        EXPECT_NEAR(thing.Props[kPropAnchorY], thing.Props[kPropHeight] / 2 - (std::string_view(name) == "hero" ? 4 : 0), 0.5f)
            << name;
    }
}
