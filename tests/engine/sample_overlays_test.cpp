#include "scene_fixture.h"
#include "script_fixture.h"

#include "game/engine/zelScene/objects.h"
#include "game/engine/zelScene/overlays.h"

#include <gtest/gtest.h>

namespace {

struct SampleOverlays : SceneFixture, ::testing::Test {
    TWaveList Tracks;

    SampleOverlays()
    {
        Folder.WriteStartFiles();
        S().BackMusic.WaveList = &Tracks;
        SceneLoad(S(), "init.zel");
    }
    void ClickAt(int32_t x, int32_t y)
    {
        Input.MouseX = x;
        Input.MouseY = y;
        InputKeyEvent(Input, VK_LBUTTON, true);
        OverlayTick(S(), 0.02f);
        InputKeyEvent(Input, VK_LBUTTON, false);
        OverlayTick(S(), 0.02f);
    }
};

} // namespace

// The note on the start scene's wall opens its close-up; the red button stamps it and starts the day, the
// arrow above it leads back. The view is built once and outlives going back into the scene.
TEST_F(SampleOverlays, NoteOpensItsCloseUpWhoseButtonStampsItAndWhoseArrowLeadsBack)
{
    TzelScene& s = S();
    ASSERT_EQ(s.CloseUpCount(), 1);
    const TzelAddLoc& view = s.CloseUps[0];
    EXPECT_FALSE(CloseUpShown(view));
    EXPECT_TRUE(s.GameLayers[1].Root->Visible) << "the frame's bars, shown from the start as a restore shows them";
    EXPECT_EQ(view.SpriteCount, 3);
    EXPECT_EQ(view.FunctionCount, 2);
    ASSERT_EQ(view.AreaCount, 2);
    EXPECT_EQ(view.Areas[0].Function, 0);
    EXPECT_EQ(view.Areas[1].Function, 1);

    const std::vector<int32_t> areas = InputAreasAt(s, 300, 220);
    ASSERT_EQ(areas.size(), 1u);
    ScriptRunFunction(s, s.Areas[size_t(areas[0])].Function, 0, 0, true);
    EXPECT_TRUE(CloseUpShown(view));
    EXPECT_TRUE(s.GameLayers[1].Root->Visible);

    ClickAt(508, 423);
    EXPECT_EQ(s.Vars[30], 1);
    EXPECT_TRUE(view.Sprites[1]->Visible);
    EXPECT_FALSE(view.Areas[0].Active);
    EXPECT_EQ(s.DayTime.Multiplier, 10);
    OverlayTick(s, 0.02f);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor01"); // the spent button is no area any more

    ClickAt(400, 76);
    EXPECT_FALSE(CloseUpShown(view));
    EXPECT_TRUE(s.GameLayers[1].Root->Visible); // the frame's bars stay, as after a restore

    SceneClear(s);
    SceneLoad(s, "init.zel");
    EXPECT_EQ(s.CloseUpCount(), 1);
}

TEST_F(SampleOverlays, SunTravelsItsArcAndThePlaylistPlays)
{
    TzelScene& s = S();
    EXPECT_TRUE(s.DayTime.Enabled);
    EXPECT_EQ(s.DayTime.TrackCount, 1);
    EXPECT_EQ(s.DayTime.Multiplier, 0); // until the note's button is pressed
    ASSERT_EQ(s.SunObject, ObjectFind(s, "sun"));
    s.DayTime.Time = 0.8f;
    SceneTickDayTime(s, 0);
    EXPECT_NEAR(s.Objects[size_t(s.SunObject)].Props[kPropX], 400, 0.5);
    EXPECT_NEAR(s.Objects[size_t(s.SunObject)].Props[kPropY], 80, 0.5); // below the frame's top bar
    EXPECT_EQ(Library1.Materials[size_t(PackFindEntry(s.ObjectMaterials, "night"))].Diffuse.A, 1); // the night's veil

    EXPECT_EQ(Tracks.Count(), 7);
    EXPECT_TRUE(s.BackMusic.PlaylistOn);
    EXPECT_GT(s.BackMusic.TrackLengths[0], 2500);
}
