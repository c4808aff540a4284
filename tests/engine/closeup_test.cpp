/*
 * Exercises close-up views: sixteen hidden picture slots built under a parent node, capped lists
 * of pictures, clickable areas and copied script functions, and the lookups for cursor and click.
 * Views' functions are run to their end through CloseUpRunFunction. The save block is checked in a
 * round trip, against damaged input and for clearing. Its layout is counts, 50-byte picture
 * records, functions, then area records including the free slot behind the last.
 */
#include "script_fixture.h"

#include "game/engine/zelAddLoc.h"

#include <gtest/gtest.h>

namespace {

// A view built under a root of its own, as the overlay frame builds it.
struct CloseUpFixture : ::testing::Test {
    TSceneNode Root;
    TGLMaterialLibrary Library;
    TzelAddLoc View;

    CloseUpFixture() { CloseUpInit(View, Root, &Library); }
};

} // namespace

TEST_F(CloseUpFixture, BuildsHiddenAndFillsUpToSixteenOfEach)
{
    ASSERT_NE(View.Root, nullptr);
    EXPECT_FALSE(View.Root->Visible);
    EXPECT_EQ(View.Root->Children.size(), 16u);
    for (const TSceneNode* s : View.Sprites) {
        EXPECT_FALSE(s->Visible);
        EXPECT_EQ(s->Library, &Library);
    }

    const TzelFunction source = ScriptFunction("open", {SetVar(1, 5)});
    // Seventeen adds of each kind show the cap: the seventeenth picture, area and function are
    // dropped and every count stops at 16.
    for (int k = 0; k < 17; ++k) {
        CloseUpAddSprite(View, "pic" + std::to_string(k), float(k), 2, 30, 40);
        CloseUpAddArea(View, k, 3, 10, 10, 4, 4);
        CloseUpAddFunction(View, source);
    }
    EXPECT_EQ(View.SpriteCount, 16);
    EXPECT_EQ(View.AreaCount, 16);
    EXPECT_EQ(View.FunctionCount, 16);
    const TSceneNode& last = *View.Sprites[15];
    EXPECT_TRUE(last.Visible);
    EXPECT_EQ(last.MaterialName, "pic15");
    EXPECT_EQ(last.X, 15);
    EXPECT_EQ(last.Width, 30);
    EXPECT_EQ(last.Height, 40);
    EXPECT_EQ(View.Areas[15].Function, 15);
    EXPECT_TRUE(View.Areas[15].Active);

    CloseUpHideSprites(View);
    EXPECT_FALSE(View.Sprites[0]->Visible);
    CloseUpShow(View);
    EXPECT_TRUE(CloseUpShown(View));
    CloseUpHide(View);
    EXPECT_FALSE(CloseUpShown(View));
}

TEST_F(CloseUpFixture, FunctionsAreCopiesFoundByExactName)
{
    TzelFunction source = ScriptFunction("Open", {SetVar(1, 5), ScriptCommand(38, {7, 0, 1}, {"pic", "", "", "", "x"})});
    CloseUpAddFunction(View, ScriptFunction("other", {}));
    CloseUpAddFunction(View, source);
    // Editing the source after adding shows the view holds its own copy: its first command still
    // reads 5 and the name Open is still found.
    source.Commands[0].A[2] = 99;
    source.Name = "Changed";

    EXPECT_EQ(CloseUpFindFunction(View, "Open"), 1);
    EXPECT_EQ(CloseUpFindFunction(View, "open"), -1);
    EXPECT_EQ(CloseUpFindFunction(View, "Changed"), -1);
    const TzelFunction& copy = View.Functions[1];
    ASSERT_EQ(copy.Commands.size(), 2u);
    EXPECT_EQ(copy.Commands[0].A3(), 5);
    EXPECT_EQ(copy.Commands[1].Opcode, 38);
    EXPECT_EQ(copy.Commands[1].S5(), "x");
}

// Areas are tried in index order, strict on every edge; inactive ones hold nothing.
TEST_F(CloseUpFixture, FirstActiveAreaDecidesCursorAndClick)
{
    EXPECT_EQ(CloseUpCursorAt(View, 100, 100), 1); // no areas: the plain cursor everywhere

    CloseUpAddArea(View, 4, 7, 100, 100, 40, 20);  // x 80..120, y 90..110
    CloseUpAddArea(View, 5, 8, 110, 100, 40, 20);  // overlaps the first on x 90..120
    CloseUpAddArea(View, -1, 9, 300, 300, 10, 10); // names a function the view lacks
    struct Case {
        int32_t x, y, cursor, function;
    } cases[] = {
        {100, 100, 7, 4}, {119, 109, 7, 4}, {80, 100, 1, -1}, {120, 100, 8, 5}, {100, 110, 1, -1},
        {129, 100, 8, 5}, {300, 300, 9, -1}, {500, 500, 1, -1},
    };
    // Each point is pressed and then released in place, so the second CloseUpClickTest reports the
    // area's function. The point (120,100) lies on the first area's right edge and falls to the
    // second area. The point (300,300) hits an area whose function is -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(CloseUpCursorAt(View, c.x, c.y), c.cursor);
        CloseUpClickTest(View, c.x, c.y, true);
        EXPECT_EQ(CloseUpClickTest(View, c.x, c.y, false), c.function);
    }
    // With the first area off, (100,100) falls to the second area, whose x range 90..130 holds it.
    View.Areas[0].Active = false;
    EXPECT_EQ(CloseUpCursorAt(View, 100, 100), 8);
}

// A click is a release since the view's previous test: a button held down before the view showed
// counts when it comes up over an area.
TEST_F(CloseUpFixture, ClickIsAReleaseBetweenTwoTests)
{
    CloseUpAddArea(View, 2, 1, 100, 100, 40, 40);
    // No press came before, so this release is no click. The two presses report nothing until the
    // release after them returns function 2, and a second release alone gives -1 again.
    EXPECT_EQ(CloseUpClickTest(View, 100, 100, false), -1);
    EXPECT_EQ(CloseUpClickTest(View, 100, 100, true), -1);
    EXPECT_EQ(CloseUpClickTest(View, 100, 100, true), -1);
    EXPECT_EQ(CloseUpClickTest(View, 100, 100, false), 2);
    EXPECT_EQ(CloseUpClickTest(View, 100, 100, false), -1);
    EXPECT_FALSE(View.ButtonWasDown);
    // Pressed over the area, released outside it: nothing.
    CloseUpClickTest(View, 100, 100, true);
    EXPECT_EQ(CloseUpClickTest(View, 10, 10, false), -1);
}

TEST(CloseUpRun, RunsToTheEndWithoutSuspendingAndIgnoresBadIndexes)
{
    auto scene = NewScene();
    TzelScene& s = *scene;
    s.Player = -1;
    TzelAddLoc& view = s.CloseUps.emplace_back();
    CloseUpAddFunction(view, ScriptFunction("empty", {}));
    CloseUpAddFunction(view, ScriptFunction("go", {SetVar(1, 1), WaitMs(500), Stop(), AddVar(1, 10), AddVar(1, 100)}));

    s.Active = false;
    // Each call names a view, function or start command outside the lists, or the empty function
    // 0; none of them sets Active or changes Vars[1].
    for (const auto& [v, f, start] : {std::tuple{1, 1, 0}, {-1, 1, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 5},
                                      {0, 1, -1}}) {
        CloseUpRunFunction(s, v, f, start, 0.02f);
        EXPECT_FALSE(s.Active) << v << " " << f << " " << start;
    }
    EXPECT_EQ(s.Vars[1], 0);

    // The run passes the wait and stop commands without suspending, so 1 + 10 + 100 gives 111.
    CloseUpRunFunction(s, 0, 1, 0, 0.02f);
    EXPECT_EQ(s.Vars[1], 111);
    EXPECT_TRUE(s.Active);
    EXPECT_GT(s.Wait, 0); // the wait was started, not waited for
    EXPECT_EQ(s.SuspendedFunction, -1);

    // Starting at command 3 runs only the two adds: 111 + 10 + 100 = 221.
    CloseUpRunFunction(s, 0, 1, 3, 0.02f);
    EXPECT_EQ(s.Vars[1], 221);

    // A function that adds views moves the list it runs from; the run goes on from the moved copy.
    const TzelCommand add = ScriptCommand(38, {6});
    // Five add-view commands on top of the one view give six views, and Vars[2] = 9 shows the last
    // command still ran.
    CloseUpAddFunction(s.CloseUps[0], ScriptFunction("grow", {add, add, add, add, add, SetVar(2, 9)}));
    CloseUpRunFunction(s, 0, 2, 0, 0.02f);
    EXPECT_EQ(s.CloseUpCount(), 6);
    EXPECT_EQ(s.Vars[2], 9);
}

namespace {

// A view with 3 pictures (one hidden), 2 functions and 3 areas, the slot behind them used before.
void FillView(TzelAddLoc& view)
{
    CloseUpAddSprite(view, "note", 400, 300, 256, 256);
    CloseUpAddSprite(view, "a_material_name_longer_than_32_chars", 10, 20, 30, 40);
    CloseUpAddSprite(view, "key", 1, 2, 3, 4);
    view.Sprites[2]->Visible = false;
    CloseUpAddFunction(view, ScriptFunction("take", {SetVar(3, 4)}));
    CloseUpAddFunction(view, ScriptFunction("back", {ScriptCommand(38, {11, 0})}));
    // This fills the slot that the three added areas leave free, so the save carries this old
    // content as the fourth record.
    view.Areas[3] = TzelArea{9, 10, 7, 8, 11, 12, true}; // width, height, centre, function, cursor
    CloseUpAddArea(view, 0, 2, 400, 300, 100, 50);
    CloseUpAddArea(view, 1, 3, 700, 500, 60, 60);
    CloseUpAddArea(view, -1, 4, 5, 6, 7, 8);
    view.Areas[1].Active = false;
    view.ButtonWasDown = view.ButtonDown = true;
}

} // namespace

TEST_F(CloseUpFixture, SaveBlockRoundTripsWithTheFreeAreaSlotBehindTheLast)
{
    FillView(View);
    CloseUpShow(View);
    Stream out;
    CloseUpSaveToStream(View, out);
    const size_t functionBytes = 2 * kFunctionHeaderBytes + 2 * kCommandBytes;
    // The block holds 3 picture records of 50 bytes and the 2 functions. It ends with 4 area
    // records of 25 bytes: three areas plus the free slot, each made of four floats, two ints and
    // a bool.
    EXPECT_EQ(out.Size(), 4 + 3 * 50 + 4 + functionBytes + 4 + 4 * 25);

    // The fourth area record is the free slot's old content, centre first.
    Stream bytes(out.Bytes());
    bytes.Seek(out.Size() - 25);
    EXPECT_EQ(bytes.ReadFloat32(), 7);
    EXPECT_EQ(bytes.ReadFloat32(), 8);
    EXPECT_EQ(bytes.ReadFloat32(), 9);
    EXPECT_EQ(bytes.ReadFloat32(), 10);
    EXPECT_EQ(bytes.ReadInt32(), 11);
    EXPECT_EQ(bytes.ReadInt32(), 12);
    EXPECT_EQ(bytes.ReadBool(), true);

    TSceneNode root;
    TzelAddLoc back;
    CloseUpInit(back, root, &Library);
    // Sprite 5 is shown before loading to check that the load hides slots beyond the three
    // restored pictures.
    back.Sprites[5]->Visible = true;
    Stream in(out.Bytes());
    CloseUpLoadFromStream(back, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_FALSE(CloseUpShown(back)); // restored views are hidden
    EXPECT_EQ(back.SpriteCount, 3);
    EXPECT_TRUE(back.Sprites[0]->Visible);
    EXPECT_EQ(back.Sprites[0]->MaterialName, "note");
    EXPECT_EQ(back.Sprites[0]->Width, 256);
    // The 36-character name comes back cut to its first 32 characters.
    EXPECT_EQ(back.Sprites[1]->MaterialName, "a_material_name_longer_than_32_c");
    EXPECT_EQ(back.Sprites[1]->Y, 20);
    EXPECT_FALSE(back.Sprites[2]->Visible);
    EXPECT_FALSE(back.Sprites[5]->Visible);
    EXPECT_EQ(back.FunctionCount, 2);
    EXPECT_EQ(CloseUpFindFunction(back, "back"), 1);
    EXPECT_EQ(back.Functions[0].Commands[0].A3(), 4);
    EXPECT_EQ(back.AreaCount, 3);
    EXPECT_EQ(back.Areas[1].CenterX, 700);
    EXPECT_FALSE(back.Areas[1].Active);
    EXPECT_EQ(back.Areas[2].Function, -1);
    EXPECT_EQ(back.Areas[3].CursorNumber, 12);
    EXPECT_FALSE(back.ButtonDown || back.ButtonWasDown);

    Stream again;
    CloseUpSaveToStream(back, again);
    Stream first(out.Bytes());
    EXPECT_EQ(again.Bytes().size(), first.Bytes().size());
}

TEST_F(CloseUpFixture, FullAreaListStillWritesAndReadsTheRecordBehindIt)
{
    for (int k = 0; k < 16; ++k)
        CloseUpAddArea(View, k, k, float(k), 0, 1, 1);
    Stream out;
    CloseUpSaveToStream(View, out);
    // Sixteen areas still write seventeen records, behind empty picture and function counts. The
    // int written after them checks that the load consumes exactly that many bytes.
    EXPECT_EQ(out.Size(), 4 + 4 + 4 + 17 * 25);
    out.WriteInt32(77); // whatever follows the block stays in step
    TzelAddLoc back;
    Stream in(out.Bytes());
    CloseUpLoadFromStream(back, in);
    EXPECT_EQ(back.AreaCount, 16);
    EXPECT_EQ(back.Areas[15].CursorNumber, 15);
    EXPECT_EQ(in.ReadInt32(), 77);
}

TEST(CloseUpSave, DamagedBlocksEndInAReadError)
{
    TzelAddLoc good;
    CloseUpAddFunction(good, ScriptFunction("f", {SetVar(1, 1)}));
    CloseUpAddArea(good, 0, 1, 1, 1, 1, 1);
    Stream out;
    CloseUpSaveToStream(good, out);
    const std::vector<uint8_t> bytes = out.Bytes();

    std::vector<std::vector<uint8_t>> bad;
    for (const int32_t count : {17, -1, 1 << 30}) {
        // Offset 0 holds the picture count and offset 4 the function count, since no pictures sit
        // between them. The area count sits 54 bytes from the end, before two 25-byte records.
        // Each count is patched to 17, -1 and 1 << 30.
        for (const size_t at : {size_t(0), size_t(4), bytes.size() - 54}) { // pictures, functions, areas
            std::vector<uint8_t> b = bytes;
            Stream patch;
            patch.WriteInt32(count);
            std::copy(patch.Bytes().begin(), patch.Bytes().end(), b.begin() + std::ptrdiff_t(at));
            bad.push_back(b);
        }
    }
    // Cutting 1, 14, 27 and so on bytes off the end gives truncated blocks, each also expected to
    // end in ReadError.
    for (size_t cut = 1; cut < bytes.size(); cut += 13)
        bad.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() - cut));

    for (const auto& b : bad) {
        TzelAddLoc view;
        Stream in(b);
        EXPECT_THROW(CloseUpLoadFromStream(view, in), ReadError);
    }
    // The undamaged block reads without scene-graph objects, as the save checker reads it.
    TzelAddLoc view;
    Stream in(bytes);
    CloseUpLoadFromStream(view, in);
    EXPECT_EQ(view.AreaCount, 1);
}

TEST(CloseUpList, ClearAllDropsEveryViewWithItsPictures)
{
    TSceneNode root;
    TzelScene scene;
    for (int v = 0; v < 2; ++v) {
        TzelAddLoc& view = scene.CloseUps.emplace_back();
        CloseUpInit(view, root, nullptr);
        CloseUpAddSprite(view, "p", 1, 1, 1, 1);
        CloseUpAddFunction(view, ScriptFunction("f", {SetVar(1, 1)}));
        CloseUpAddArea(view, 0, 1, 1, 1, 1, 1);
    }
    // Clearing one view empties its node and lists and drops the commands of its copied functions.
    // Clearing all then removes the views and their roots from the shared parent.
    CloseUpClear(scene.CloseUps[0]);
    EXPECT_TRUE(scene.CloseUps[0].Root->Children.empty());
    EXPECT_EQ(scene.CloseUps[0].SpriteCount + scene.CloseUps[0].FunctionCount + scene.CloseUps[0].AreaCount, 0);
    EXPECT_TRUE(scene.CloseUps[0].Functions[0].Commands.empty());
    CloseUpClearAll(scene);
    EXPECT_EQ(scene.CloseUpCount(), 0);
    EXPECT_TRUE(root.Children.empty());
}
