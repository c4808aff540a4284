/*
 * Runs overlay commands through ScriptExecute with dt 0.02 on a SceneFixture scene whose menu has
 * a library of its own. The tests cover command 40 on material properties across the four packs
 * and command 32's day-time sub-operations. They also cover the back-music playlist and command
 * 38's screen buttons, layer pictures and close-up views. Each checks which out-of-range indexes
 * write nothing.
 */
#include "scene_fixture.h"
#include "script_fixture.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/objects.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct OverlayCommands : SceneFixture, ::testing::Test {
    TGLMaterialLibrary MenuLibrary;

    OverlayCommands() { S().Menu.Library = &MenuLibrary; }

    void Run(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {})
    {
        ScriptExecute(S(), ScriptCommand(opcode, a, s), 0.02f);
    }
};

// Two entries, a bitmap "b" and a TGA "t", and a library of the two materials built from them.
void FillPack(TzelMatLib& pack, TGLMaterialLibrary& library)
{
    // Each pack gets bitmap entry b before TGA entry t, and both default materials are reset so
    // every target starts alike.
    PackClear(pack);
    PackAddBitmapEntry(pack);
    pack.BitmapEntries[0].Name = "b";
    PackAddTgaEntry(pack);
    pack.TgaEntries[0].Name = "t";
    library.Materials.resize(2);
    library.Materials[0] = TGLLibMaterial{};
    library.Materials[1] = TGLLibMaterial{};
}

} // namespace

// Entry k of the pack A1 names is material k of its library: a name picks one, A4 > 0 takes all.
TEST_F(OverlayCommands, MaterialPropertiesReachOneOrEveryEntryOfEachPack)
{
    TzelScene& s = S();
    // A1 1, 2 and 3 pick the player, menu and interface packs; 0 and 9 both reach the object pack.
    struct Target {
        int32_t a1;
        TzelMatLib* pack;
        TGLMaterialLibrary* library;
    } targets[] = {{1, &s.PlayerMaterials, &Library2}, {2, &s.Menu.Pack, &MenuLibrary},
                   {3, &s.InterfaceMaterials, &Library3}, {0, &s.ObjectMaterials, &Library1},
                   {9, &s.ObjectMaterials, &Library1}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.a1);
        for (const Target& other : targets)
            FillPack(*other.pack, *other.library);
        TzelPackEntry& b = t.pack->BitmapEntries[0];
        TzelPackEntry& tga = t.pack->TgaEntries[0];
        const TGLLibMaterial& mt = t.library->Materials[1];

        for (int32_t property = 1; property <= 12; ++property)
            Run(40, {t.a1, property, 100 * property}, {"t"});
        EXPECT_EQ(tga.ScrollSpeedX, 100);
        EXPECT_EQ(tga.ScrollSpeedY, 200);
        EXPECT_FLOAT_EQ(mt.Diffuse.R, 0.3f);
        EXPECT_FLOAT_EQ(mt.Diffuse.G, 0.4f);
        EXPECT_FLOAT_EQ(mt.Diffuse.B, 0.5f);
        EXPECT_FLOAT_EQ(mt.Diffuse.A, 0.6f);
        EXPECT_FLOAT_EQ(mt.TextureScale.X, 0.7f);
        EXPECT_FLOAT_EQ(mt.TextureScale.Y, 0.8f);
        EXPECT_EQ(tga.FadeSpeedR, 900);
        EXPECT_EQ(tga.FadeSpeedG, 1000);
        EXPECT_EQ(tga.FadeSpeedB, 1100);
        EXPECT_EQ(tga.FadeSpeedA, 1200);
        // Only t was named, so b keeps its scroll speed and material 0 its default alpha of 1.
        EXPECT_EQ(b.ScrollSpeedX, 0);
        EXPECT_EQ(t.library->Materials[0].Diffuse.A, 1);

        // With A4 1 the name is ignored and both entries change: 250 gives alpha 0.25 on materials
        // 0 and 1.
        Run(40, {t.a1, 6, 250, 1}, {"no such entry"});
        EXPECT_FLOAT_EQ(t.library->Materials[0].Diffuse.A, 0.25f);
        EXPECT_FLOAT_EQ(mt.Diffuse.A, 0.25f);
        Run(40, {t.a1, 12, -5, 1});
        EXPECT_EQ(b.FadeSpeedA, -5);
        EXPECT_EQ(tga.FadeSpeedA, -5);

        // A name the pack lacks, a property without a meaning: nothing.
        Run(40, {t.a1, 1, 7}, {"x"});
        Run(40, {t.a1, 13, 7, 1});
        Run(40, {t.a1, 0, 7, 1});
        EXPECT_EQ(b.ScrollSpeedX, 0);
        EXPECT_EQ(tga.ScrollSpeedX, 100);
        // No other pack was touched.
        for (const Target& other : targets) {
            if (other.pack != t.pack) {
                EXPECT_EQ(other.pack->TgaEntries[0].FadeSpeedA, 0);
            }
        }
    }
}

TEST_F(OverlayCommands, MaterialPropertiesOfEntriesBeyondTheLibraryStayInThePack)
{
    TzelScene& s = S();
    FillPack(s.ObjectMaterials, Library1);
    Library1.Materials.resize(1);
    // The library holds one material for two entries. With A4 set, material 0 takes the alpha and
    // the TGA entry still takes the scroll speed.
    Run(40, {0, 6, 500, 1});
    Run(40, {0, 1, 500, 1});
    EXPECT_FLOAT_EQ(Library1.Materials[0].Diffuse.A, 0.5f);
    EXPECT_EQ(s.ObjectMaterials.TgaEntries[0].ScrollSpeedX, 500);
}

// Each sub-operation takes effect at once: the day-time update and the sun follow the command.
TEST_F(OverlayCommands, DayTimeSubOperations)
{
    TzelScene& s = S();
    TzelDayTime& day = s.DayTime;
    FillPack(s.ObjectMaterials, Library1);
    ObjectAdd(s, "sun", 0);

    Run(32, {-1});
    EXPECT_TRUE(day.Enabled);
    EXPECT_NEAR(day.Time, (0.01f + 0.02f) / 900, 1e-9); // the command's own step, then the tick's

    Run(32, {0, 0, 1}, {"t"}); // alpha along curve 1, which is 0 at the start of the day
    ASSERT_EQ(day.TrackCount, 1);
    EXPECT_EQ(day.Tracks[0].Material, 1);
    EXPECT_EQ(day.Tracks[0].Kind, 0);
    EXPECT_EQ(day.Tracks[0].Keys[2].Time, 0.5f);
    EXPECT_EQ(Library1.Materials[1].Diffuse.A, 0);
    // A material name the pack lacks adds no track.
    Run(32, {0, 1, 2}, {"missing"});
    EXPECT_EQ(day.TrackCount, 1);

    // Sub-operation 1 makes the named object the sun, stores radius 200 and moves it to the day's
    // sun position at once.
    Run(32, {1, 400, 300, 200}, {"sun"});
    EXPECT_EQ(s.SunObject, 0);
    EXPECT_EQ(day.SunRadius, 200);
    EXPECT_EQ(s.Objects[0].Props[kPropX], DayTimeSunX(day));
    EXPECT_EQ(s.Objects[0].Props[kPropY], DayTimeSunY(day));
    Run(32, {1, 400, 300, 200}, {"moon"});
    EXPECT_EQ(s.SunObject, -1);

    const float before = day.Time;
    // 3000 gives multiplier 3, and each call's update then advances Time by 3 × 0.03 / 900.
    Run(32, {2, 3000});
    EXPECT_EQ(day.Multiplier, 3);
    EXPECT_NEAR(day.Time, before + 3 * 0.03f / 900, 1e-8);
    Run(32, {5}); // no such sub-operation: only the update
    EXPECT_NEAR(day.Time, before + 6 * 0.03f / 900, 1e-8);

    // -3 adds 250 thousandths, 0.25, to Time on top of the third multiplied update.
    Run(32, {-3, 250});
    EXPECT_NEAR(day.Time, before + 0.25f + 9 * 0.03f / 900, 1e-6);
    Run(32, {0, 0, 0}, {"b"});
    Run(32, {-2});
    EXPECT_EQ(day.TrackCount, 0);

    // Past the last track slot no track takes the curve.
    for (int32_t k = 0; k < kDayTimeMaxTracks; ++k)
        Run(32, {0, 0, 0}, {"b"});
    Run(32, {0, 0, 3}, {"t"});
    // After t is added, the last slot still holds material 0 from b with key value 1.
    EXPECT_EQ(day.Tracks[kDayTimeMaxTracks - 1].Material, 0);
    EXPECT_EQ(day.Tracks[kDayTimeMaxTracks - 1].Keys[0].Value, 1);
}

TEST_F(OverlayCommands, PlaylistLoadsSevenTracksStartsOnAndStops)
{
    TzelScene& s = S();
    TWaveList list;
    s.BackMusic.WaveList = &list;
    for (int32_t k = 0; k < 7; ++k)
        Folder.Write("zelSound/music/_back_0" + std::to_string(k + 1) + ".wav",
                     WriteWav(MakeTone(100 * (k + 1), 400, 0.5f, 8000), 1, 8000));
    Run(35, {});
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(s.BackMusic.TrackLengths[6], 700);
    EXPECT_TRUE(s.BackMusic.PlaylistOn);
    EXPECT_GE(s.BackMusic.CurrentTrack, 0);
    EXPECT_LT(s.BackMusic.CurrentTrack, 7);
    // 37 turns the playlist off and 36 turns it back on.
    Run(37, {});
    EXPECT_FALSE(s.BackMusic.PlaylistOn);
    Run(36, {});
    EXPECT_TRUE(s.BackMusic.PlaylistOn);

    // A missing track only stays silent.
    std::filesystem::remove(Folder.Path / "zelSound/music/_back_07.wav");
    Run(35, {});
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(s.BackMusic.TrackLengths[6], 0);
    EXPECT_TRUE(s.BackMusic.PlaylistOn);
}

TEST_F(OverlayCommands, ScreenButtonsAndTheSlotFunction)
{
    TzelScene& s = S();
    TInventory& inv = s.Inventory;
    AddGlobalFunction(s, ScriptFunction("other", {}));
    AddGlobalFunction(s, ScriptFunction("press", {}));
    Run(38, {1, 100, 50, 40, 20}, {"ok", "n", "h", "p", "press"});
    Run(38, {1, 300, 50, 40, 20}, {"ok", "n2", "h2", "p2", ""});
    Run(38, {1, 300, 50, 40, 20}, {"free", "n3", "h3", "p3", "missing"});
    // Three adds leave two buttons; an empty or unknown function name leaves -1, and press finds
    // global function 1.
    ASSERT_EQ(inv.ButtonCount(), 2);
    EXPECT_EQ(inv.Buttons[0].Function, 1);
    EXPECT_EQ(inv.Buttons[0].NormalMaterial, "n");
    EXPECT_EQ(inv.Buttons[0].PressedMaterial, "p");
    EXPECT_EQ(inv.Buttons[0].Sprite->X, 100);
    EXPECT_EQ(inv.Buttons[1].Function, -1);

    // Sub-operation 2 sets the named button's sprite visibility from A2; an unknown name is
    // ignored.
    Run(38, {2, 0}, {"ok"});
    EXPECT_FALSE(inv.Buttons[0].Sprite->Visible);
    Run(38, {2, 1}, {"ok"});
    EXPECT_TRUE(inv.Buttons[0].Sprite->Visible);
    Run(38, {2, 0}, {"nobody"});

    // Sub-operation 3 names the inventory slot function; an unknown name sets -1.
    Run(38, {3}, {"press"});
    EXPECT_EQ(inv.SlotFunction, 1);
    Run(38, {3}, {"nobody"});
    EXPECT_EQ(inv.SlotFunction, -1);
}

TEST_F(OverlayCommands, LayerPicturesWithRolesOnlyOnTheTwoLayers)
{
    TzelScene& s = S();
    TzelGameLayer& back = s.GameLayers[0];
    TzelGameLayer& frame = s.GameLayers[1];
    // Role 1 marks the picture as the layer's main one, records its width and keeps it hidden;
    // role 0 adds a visible plain picture.
    Run(38, {4, 0, 100, 200, 30, 40, 1}, {"absblack"});
    ASSERT_EQ(back.SpriteCount(), 1);
    EXPECT_EQ(back.MainIndex, 0);
    EXPECT_EQ(back.MainWidth, 30);
    EXPECT_FALSE(back.Sprites[0]->Visible);
    EXPECT_EQ(back.Sprites[0]->Parent, back.Root);
    Run(38, {4, 0, 1, 2, 3, 4, 0}, {"plain"});
    EXPECT_TRUE(back.Sprites[1]->Visible);
    EXPECT_EQ(back.Sprites[1]->Height, 4);

    // The frame layer already holds seven pictures, so this edge picture becomes index 7, hidden.
    Run(38, {4, 1, 5, 6, 7, 8, 2}, {"edge2"});
    ASSERT_EQ(frame.SpriteCount(), 8);
    EXPECT_EQ(frame.EdgeIndex, 7);
    EXPECT_FALSE(frame.Sprites[7]->Visible);

    // Only layers 0 and 1 take pictures; the counts and the main index stay as they were.
    for (const int32_t layer : {-1, 2, 1000})
        Run(38, {4, layer, 1, 2, 3, 4, 1}, {"x"});
    EXPECT_EQ(back.SpriteCount(), 2);
    EXPECT_EQ(frame.SpriteCount(), 8);
    EXPECT_EQ(back.MainIndex, 0);
}

// Views are addressed by their index; an index outside the list, or an area or picture outside the
// sixteen slots, writes nothing.
TEST_F(OverlayCommands, CloseUpSubOperationsOutOfRangeWriteNothing)
{
    TzelScene& s = S();
    AddFunction(s, ScriptFunction("f", {SetVar(1, 1)}));
    // Before any view exists, indexes -1 and 0 both fall outside the list.
    for (const int32_t v : {-1, 0})
        for (const int32_t op : {7, 8, 9, 10, 11, 12, 13})
            Run(38, {op, v, 1, 1, 1, 1, 1}, {"f"});
    EXPECT_EQ(s.CloseUpCount(), 0);

    // 6 adds a view, 7 a picture and 9 an area whose function name f the view does not yet hold.
    Run(38, {6});
    Run(38, {7, 0, 1, 2, 3, 4}, {"p"});
    Run(38, {9, 0, 1, 2, 3, 4, 5}, {"f"});
    TzelAddLoc& view = s.CloseUps[0];
    EXPECT_EQ(view.Areas[0].Function, -1); // the view has no such function yet
    // View 1 does not exist, so none of these change view 0.
    for (const int32_t op : {7, 8, 9, 10, 12, 13})
        Run(38, {op, 1, 0, 1, 1, 1, 1}, {"f"});
    EXPECT_EQ(view.SpriteCount, 1);
    EXPECT_EQ(view.FunctionCount, 0);
    EXPECT_EQ(view.AreaCount, 1);
    EXPECT_FALSE(CloseUpShown(view));

    // Slots -1, 16 and 1 << 30 fall outside the sixteen slots for the area and picture switches 12
    // and 13.
    for (const int32_t slot : {-1, 16, 1 << 30}) {
        Run(38, {12, 0, slot, 1});
        Run(38, {13, 0, slot, 1});
    }
    EXPECT_EQ(view.AreaCount, 1);
    EXPECT_EQ(view.SpriteCount, 1);
    EXPECT_FALSE(view.ButtonDown || view.ButtonWasDown);

    // Slots in range may be set before they are used.
    Run(38, {12, 0, 0, 0});
    Run(38, {12, 0, 15, 1});
    Run(38, {13, 0, 0, 0});
    Run(38, {13, 0, 15, 1});
    EXPECT_FALSE(view.Areas[0].Active);
    EXPECT_TRUE(view.Areas[15].Active);
    EXPECT_FALSE(view.Sprites[0]->Visible);
    EXPECT_TRUE(view.Sprites[15]->Visible);
}
