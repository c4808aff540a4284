#include "game/engine/zelScene/camera.h"
#include "game/engine/zelScene/inventory.h"
#include "game/engine/zelScene/keys.h"
#include "game/platform/files.h"

#include "save_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t kObjectBlock = 274;
constexpr size_t kBody = kSaveHeaderBytes;

// Moves the game in the room away from what its start function made, in every saved block.
void PlayInRoom(SaveGameRecord& game)
{
    TzelScene& s = *game;
    TzelObject& door = s.Objects[1];
    door.Props[0] = 7;
    door.Props[20] = 1.5f;
    ObjectMoveTo(s, 1, 520, 360);
    ObjectSetAnimation(s, 1, "door_b", true);
    door.Animating = true;
    door.FrameTimer = 0.04f;
    door.TargetX = 10;
    door.TargetY = 20;
    door.Moving = true;
    door.BoundsOn = true;
    door.BoundsMinX = 1;
    door.BoundsMaxX = 2;
    door.BoundsMinY = 3;
    door.BoundsMaxY = 4;
    door.VelocitySpeed = 30;
    door.VelocityAngle = 90;
    door.Orient = 45;
    door.Radius = 77;
    s.Objects[2].Visible = false;
    ObjectMoveTo(s, 0, 700, 410);
    PlayerSetAnimation(s, "p_walk", true);

    s.PlayerClickFunction = 3;
    s.PlayerHitHalfSize[0] = 12;
    s.PlayerHitHalfSize[1] = 34;
    s.WalkSpeed = 210;
    s.DraggedObject = 2;
    s.Cursor->Visible = false;
    s.PrevActive = false;
    AreaSetActive(s, 1, false);
    ScriptStartTimer(s, 1, true, 4.5f);
    s.TickFunction = 2;
    ScriptMakeGlobal(s, 3);
    ScriptStartGlobalTimer(s, 0, 2.5f);
    s.SunObject = 2;
    DayTimeAddTrack(s.DayTime, 1, 2);
    s.DayTime.Time = 0.3f;
    s.DayTime.Speed = 0.01f;
    s.DayTime.Enabled = true;
    SceneTickDayTime(s, 0); // the sun object stands where the day puts it
    InventoryAddButton(s.Inventory, 0, "map", 100, 50, 32, 32, "map_n", "map_h", "map_p");
    InventoryAddButton(s.Inventory, 0, "def", 140, 50, 32, 32, "def_n", "def_h", "def_p");
    s.Inventory.SlotFunction = 4;
    CloseUpAdd(s);
    CloseUpAddSprite(s.CloseUps[0], "lamp", 10, 20, 30, 40);
    CloseUpAddFunction(s.CloseUps[0], s.Functions[1]);
    CloseUpAddArea(s.CloseUps[0], 0, 2, 100, 110, 50, 60);
    s.Vars[17] = 99;
    s.Vars[1023] = -5;
    for (const int32_t id : {3, 5, 9})
        InventoryAddItem(s.Inventory, id);
    s.Direction = 6;
    s.KeyBindings[3] = {65, 1, 2, 3, 2};
    SoundPlaySample(s.Sound, 0);
    SoundSeqPlayNext(s.Sound, 0);
    SoundAddSeqGroup(s.Sound, "SFX\\old.bnk");
    game.Sound.At(s.Sound.Slots[0].Channel).PositionMs = 1234;
    game.Sound.At(s.Sound.Slots[0].Channel).Volume = 55;
    s.MenuMusicGroup = 1;
    s.MusicGroup = 0;
    s.ObjectMaterials.BitmapEntries[0].ScrollSpeedX = 5000;
    s.PlayerMaterials.BitmapEntries[1].FadeSpeedA = -100;
    CameraFollow(s, -1);
}

Stream Saved(SaveGameRecord& game) { return SaveBuildGame(*game, "16.12.2026 17:00:00"); }

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) { return Stream(std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at) + 4)).ReadInt32(); }
float FloatAt(const std::vector<uint8_t>& b, size_t at) { return std::bit_cast<float>(Int32At(b, at)); }
std::string StringAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + long(at) + 1, b.begin() + long(at) + 1 + b[at]); }

} // namespace

TEST(SaveFile, FieldsStandAtTheirOffsets)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    PlayInRoom(*game);
    const std::vector<uint8_t> b = Saved(*game).TakeBytes();

    EXPECT_EQ(Int32At(b, 0), 3);
    EXPECT_EQ(StringAt(b, 4), "16.12.2026 17:00:00");
    EXPECT_EQ(StringAt(b, 55), "GFX\\person.vkp");
    EXPECT_EQ(StringAt(b, 106), "GFX\\room.vkp");
    EXPECT_EQ(StringAt(b, 157), "SFX\\room.bnk");
    EXPECT_EQ(StringAt(b, 208), "");
    EXPECT_EQ(StringAt(b, 329), "room.zel");

    // Block 1: the door is object 1.
    const size_t door = kBody + kObjectBlock;
    EXPECT_EQ(FloatAt(b, door), 7);
    EXPECT_EQ(FloatAt(b, door + 4), 520);
    EXPECT_EQ(FloatAt(b, door + 8), 360);
    EXPECT_EQ(FloatAt(b, door + 80), 1.5f);
    EXPECT_EQ(StringAt(b, door + 120), "door_b");
    EXPECT_EQ(b[door + 171], 1);                  // Animating
    EXPECT_EQ(StringAt(b, door + 172), "door_a"); // NextMaterial
    EXPECT_EQ(FloatAt(b, door + 231), 10);        // TargetX
    EXPECT_EQ(FloatAt(b, door + 241), 1);         // BoundsMinX
    EXPECT_EQ(FloatAt(b, door + 257), 30);        // VelocitySpeed
    EXPECT_EQ(FloatAt(b, door + 269), 77);        // Radius
    EXPECT_EQ(b[kBody + 2 * kObjectBlock + 273], 0); // the lamp is hidden
    EXPECT_EQ(StringAt(b, kBody + 120), "p_walk");

    // Block 2 and the click areas.
    const size_t flags = kBody + 3 * kObjectBlock;
    EXPECT_EQ(Int32At(b, flags), 3);
    EXPECT_EQ(FloatAt(b, flags + 8), 34);
    EXPECT_EQ(FloatAt(b, flags + 12), 210);
    EXPECT_EQ(Int32At(b, flags + 16), 2);
    EXPECT_EQ(b[flags + 20], 0); // the cursor as it is: hidden
    EXPECT_EQ(b[flags + 22], 0); // PrevActive
    const size_t areas = flags + 23;
    EXPECT_EQ(b[areas], 1);
    EXPECT_EQ(b[areas + 1], 0);

    // Blocks 4 to 7.
    const size_t timers = areas + 2;
    EXPECT_EQ(Int32At(b, timers), 1);
    EXPECT_EQ(FloatAt(b, timers + 4), 4.5f);
    EXPECT_EQ(b[timers + 8], 1);
    EXPECT_EQ(Int32At(b, timers + 9), -1);
    const size_t tick = timers + 180;
    EXPECT_EQ(Int32At(b, tick), 2);
    EXPECT_EQ(FloatAt(b, tick + 4), 300); // the camera keeps the player at x 400
    const size_t globals = tick + 8;
    EXPECT_EQ(Int32At(b, globals), 1);
    EXPECT_EQ(StringAt(b, globals + 4), "shared");
    const size_t globalTimers = globals + 4 + 35 + 195;
    EXPECT_EQ(Int32At(b, globalTimers), 0);
    EXPECT_EQ(FloatAt(b, globalTimers + 4), 2.5f);

    // Block 8: the sun, then the day time with one track.
    const size_t sun = globalTimers + 160;
    EXPECT_EQ(Int32At(b, sun), 2);
    EXPECT_EQ(Int32At(b, sun + 4), 1);
    const size_t dayEnd = sun + 4 + 29 + 56;
    EXPECT_EQ(FloatAt(b, dayEnd - 29 + 4), 0.3f);

    // Block 9: two buttons, the slot function; block 10: one close-up view.
    EXPECT_EQ(Int32At(b, dayEnd), 2);
    EXPECT_EQ(StringAt(b, dayEnd + 4), "map");
    EXPECT_EQ(StringAt(b, dayEnd + 4 + 153), "def");
    const size_t slotFunction = dayEnd + 4 + 2 * 153;
    EXPECT_EQ(Int32At(b, slotFunction), 4);
    const size_t closeUps = slotFunction + 4;
    EXPECT_EQ(Int32At(b, closeUps), 1);
    EXPECT_EQ(Int32At(b, closeUps + 4), 1);
    EXPECT_EQ(StringAt(b, closeUps + 8 + 16), "lamp");
    const size_t viewFunctions = closeUps + 8 + 50;
    EXPECT_EQ(StringAt(b, viewFunctions + 4), "knock");
    const size_t viewAreas = viewFunctions + 4 + 35 + 195;
    EXPECT_EQ(Int32At(b, viewAreas), 1);
    EXPECT_EQ(FloatAt(b, viewAreas + 4), 100);

    // Blocks 11 to 14.
    const size_t vars = viewAreas + 4 + 2 * 25;
    EXPECT_EQ(Int32At(b, vars + 17 * 4), 99);
    EXPECT_EQ(Int32At(b, vars + 1023 * 4), -5);
    const size_t items = vars + 4096;
    EXPECT_EQ(Int32At(b, items), 3);
    EXPECT_EQ(Int32At(b, items + 12), 9);
    const size_t direction = items + 16;
    EXPECT_EQ(Int32At(b, direction), 6);
    const size_t keys = direction + 4;
    EXPECT_EQ(Int32At(b, keys + 3 * 20), 65);
    EXPECT_EQ(Int32At(b, keys + 3 * 20 + 16), 2);

    // Blocks 15 to 18: two live positions, the groups (the old bank's, then the room's), the slots,
    // the music groups and the speeds of three, two, no and no bitmap entries.
    const size_t positions = keys + 200;
    EXPECT_EQ(Int32At(b, positions), 1);
    EXPECT_EQ(Int32At(b, positions + 4), 0);
    const size_t groups = positions + 8;
    EXPECT_EQ(Int32At(b, groups), 2);
    EXPECT_EQ(StringAt(b, groups + 4), "SFX\\old.bnk");
    const size_t room = groups + 4 + 65 + 4;
    EXPECT_EQ(StringAt(b, room), "SFX\\room.bnk");
    EXPECT_EQ(Int32At(b, room + 65), 2);
    const size_t slots = room + 65 + 4 + (38 + 12 + 4) + (38 + 4 + 4);
    EXPECT_EQ(Int32At(b, slots), 1);
    EXPECT_EQ(Int32At(b, slots + 4), 1234);
    EXPECT_EQ(Int32At(b, slots + 16), 55);
    const size_t music = slots + 8 * 39;
    EXPECT_EQ(Int32At(b, music), 1);
    EXPECT_EQ(Int32At(b, music + 4), 0);
    EXPECT_EQ(Int32At(b, music + 8), 5000);
    EXPECT_EQ(Int32At(b, music + 8 + 3 * 24 + 24 + 20), -100);
    EXPECT_EQ(b.size(), music + 8 + 5 * 24);
}

// A fresh game restored from the save writes the same bytes again: every block came back.
TEST(SaveRestore, EveryBlockComesBack)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    const std::vector<uint8_t> bytes = Saved(*played).TakeBytes();

    SaveGameRecord fresh;
    Stream file{std::vector<uint8_t>(bytes)};
    ASSERT_TRUE(SaveRestoreFromStream(*fresh, file, "x.save")) << fresh->ErrorMessage;
    EXPECT_TRUE(fresh->ErrorMessage.empty());
    // All but the picture number, which the restored start function set (it saw Loaded).
    const std::vector<uint8_t> again = Saved(fresh).TakeBytes();
    ASSERT_EQ(again.size(), bytes.size());
    const auto [mine, theirs] = std::mismatch(again.begin() + 4, again.end(), bytes.begin() + 4);
    EXPECT_EQ(mine - again.begin(), long(again.size())) << "first difference at this offset";

    const TzelScene& s = *fresh;
    EXPECT_EQ(s.SceneName.Str(), "room.zel");
    EXPECT_TRUE(s.Loaded);
    EXPECT_EQ(s.SavePicture, 7); // the start function's, which saw Loaded
    EXPECT_EQ(s.Objects[1].Sprite->MaterialName, "door_b");
    EXPECT_EQ(s.Objects[1].Sprite->Library, s.Library1);
    EXPECT_EQ(s.Objects[1].Circles[0].X, 520); // moved with the door
    EXPECT_EQ(s.Objects[0].Sprite->MaterialName, "p_walk");
    EXPECT_FALSE(s.Cursor->Visible);
    EXPECT_TRUE(s.ControlOn);
    EXPECT_EQ(s.FadeTime, 1);
    EXPECT_EQ(s.Inventory.Buttons[1].Name, "def");
    ASSERT_EQ(s.CloseUps.size(), 1u);
    EXPECT_EQ(s.CloseUps[0].Sprites[0]->MaterialName, "lamp");
    EXPECT_FALSE(CloseUpShown(s.CloseUps[0]));
    // The slot plays again where it stood, at its volume.
    const auto& channel = fresh.Sound.At(s.Sound.Slots[0].Channel);
    EXPECT_EQ(channel.PositionMs, 1234);
    EXPECT_EQ(channel.Volume, 55);
    EXPECT_TRUE(channel.Loop);
}

TEST(SaveRestore, CursorVisibilityStoredOutsideAndInsideTheMenu)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    TzelScene& s = **game;
    const size_t cursorAt = kBody + 3 * kObjectBlock + 20;
    // A quick save before the menu was ever opened stores the cursor as it is.
    s.CursorWasVisible = false;
    s.Cursor->Visible = true;
    EXPECT_EQ(Saved(*game).Bytes()[cursorAt], 1);
    // From the menu the cursor as it was before the menu opened.
    s.MenuShown = true;
    EXPECT_EQ(Saved(*game).Bytes()[cursorAt], 0);
}

TEST(SaveFile, CaptionAndMaterialNamesAreCutTo50)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    game->Scene->Objects[2].Sprite->MaterialName = std::string(60, 'm');
    const std::vector<uint8_t> b = SaveBuildGame(**game, std::string(70, 'c')).TakeBytes();
    EXPECT_EQ(StringAt(b, 4), std::string(50, 'c'));
    EXPECT_EQ(StringAt(b, kBody + 2 * kObjectBlock + 120), std::string(50, 'm'));
}

TEST(SaveRestore, StoredNamesInUseLoadNothing)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    Stream file = Saved(*game);
    file.Seek(0);
    const size_t loadsBefore = game->Sound.Loaded.size();
    const TImage* picture = game->Libraries[1].Materials[0].Image.get();
    ASSERT_TRUE(SaveRestoreFromStream(**game, file, "x.save"));
    EXPECT_EQ(game->Sound.Loaded.size(), loadsBefore); // the bank stayed
    EXPECT_EQ(game->Libraries[1].Materials[0].Image.get(), picture); // the person pack stayed
}

// Bytes of a save that is cut, flipped or does not fit its scene: none of it is applied.
TEST(SaveRestore, DamagedSavesEndInAMessageAndAPlayableGame)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    const std::vector<uint8_t> good = Saved(*played).TakeBytes();
    const size_t globals = kBody + 3 * kObjectBlock + 23 + 2 + 180 + 8;
    const size_t items = globals + 4 + 35 + 195 + 160 + 4 + 29 + 56 + 4 + 2 * 153 + 4 + 4 + 342 + 4096;

    enum Outcome { Refused, SceneOnly };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        Outcome outcome;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, Refused},
        {"three bytes", [](auto& b) { b.resize(3); }, Refused},
        {"cut in the header", [](auto& b) { b.resize(kBody - 1); }, Refused},
        {"scene missing", [](auto& b) { b[329] = 4; }, Refused}, // "room"
        {"pack missing", [](auto& b) { b[106 + 5] = 'X'; }, Refused},
        {"bank missing", [](auto& b) { b[157 + 5] = 'X'; }, Refused},
        {"header only", [](auto& b) { b.resize(kBody); }, SceneOnly},
        {"cut in the objects", [](auto& b) { b.resize(kBody + 300); }, SceneOnly},
        {"cut in the last block", [](auto& b) { b.pop_back(); }, SceneOnly},
        {"a byte left over", [](auto& b) { b.push_back(0); }, SceneOnly},
        {"global function count huge", [=](auto& b) { b[globals + 3] = 0x7f; }, SceneOnly},
        {"item count negative", [=](auto& b) { b[items + 3] = 0xff; }, SceneOnly},
        {"item count one more", [=](auto& b) { b[items] = 4; }, SceneOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        auto game = f.InRoom();
        TzelScene& s = **game;
        s.Vars[17] = 1;
        s.SceneName = "before.zel";
        Stream file(bytes);
        EXPECT_FALSE(SaveRestoreFromStream(s, file, "x.save"));
        EXPECT_FALSE(s.ErrorMessage.empty());
        EXPECT_EQ(s.Vars[17], 1); // nothing of the save was applied
        EXPECT_EQ(s.Inventory.Items.size(), 0u);
        if (c.outcome == Refused) {
            EXPECT_EQ(s.SceneName.Str(), "before.zel");
            EXPECT_FALSE(s.Loaded);
        } else {
            // The saved scene as its start function made it, fading in.
            EXPECT_EQ(s.SceneName.Str(), "room.zel");
            EXPECT_EQ(s.SavePicture, 7);
            EXPECT_EQ(s.Objects[1].Props[kPropX], 500);
            EXPECT_EQ(s.FadeTime, 1);
        }
    }
}

TEST(SaveRestore, ASceneThatChangedSinceTheSaveIsNotFilledFromIt)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    Stream file = Saved(*played);
    SceneFile room = SaveTestRoom();
    room.Objects.push_back({1, "chair", 50, 1, 400, 20, 20, "lamp", {}});
    f.Folder.Write("SCENE/room.zel", SceneFileWrite(room));

    auto game = f.InRoom();
    file.Seek(0);
    EXPECT_FALSE(SaveRestoreFromStream(**game, file, "x.save"));
    EXPECT_EQ(game->Scene->Objects.size(), 4u);
    EXPECT_EQ(game->Scene->Objects[1].Props[kPropX], 500);
}

TEST(SaveWrite, AFailedWriteKeepsTheOldFileAndTheGameGoesOn)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    ASSERT_TRUE(SaveWriteGame(**game, "quick.save"));
    const std::vector<uint8_t> first = f.Read("save/quick.save");
    const std::vector<uint8_t> built = Saved(*game).TakeBytes();
    ASSERT_EQ(first.size(), built.size());
    EXPECT_TRUE(std::equal(first.begin() + 55, first.end(), built.begin() + 55)); // all but the caption

    std::filesystem::remove_all(f.Folder.Path / "save");
    EXPECT_FALSE(SaveWriteGame(**game, "quick.save"));
    EXPECT_NE(game->Scene->ErrorMessage.find("quick.save"), std::string::npos);
    EXPECT_EQ(game->Scene->SceneName.Str(), "room.zel");
}

// A child writes quick.save over and over, each time with other contents, and is killed at a
// random moment: the file is always a whole save, the previous one or the new one.
TEST(SaveWrite, AKilledWriterNeverLeavesAHalfWrittenFile)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    ASSERT_TRUE(SaveWriteGame(**game, "quick.save"));
    const size_t size = f.Read("save/quick.save").size();
    std::mt19937 random(12345);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t n = 0;; ++n) {
                game->Scene->Vars[0] = n;
                SaveWriteGame(**game, "quick.save");
            }
        }
        ::usleep(useconds_t(random() % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::vector<uint8_t> bytes = f.Read("save/quick.save");
        ASSERT_EQ(bytes.size(), size) << "round " << round;
        ASSERT_TRUE(SaveCanLoad(**game, "quick.save")) << "round " << round;
    }
}

TEST(SaveKeys, F2WritesTheQuickSaveOnEveryTickItIsDown)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    InputKeyEvent(game->Input, VK_F2, true);
    InputHandleSystemKeys(**game);
    EXPECT_TRUE(f.Folder.Exists("save/quick.save"));
    std::filesystem::remove(f.Folder.Path / "save/quick.save");
    InputHandleSystemKeys(**game);
    EXPECT_TRUE(f.Folder.Exists("save/quick.save"));
}

TEST(SaveKeys, F3LoadsTheQuickSaveThroughTheLoadScene)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
    const std::vector<uint8_t> bytes = f.Read("save/quick.save");

    SaveGameRecord fresh;
    InputKeyEvent(fresh.Input, VK_F3, true);
    InputHandleSystemKeys(*fresh);
    EXPECT_EQ(fresh->LoadFileName, "quick.save");
    EXPECT_EQ(fresh->SceneName.Str(), "room.zel");
    EXPECT_EQ(fresh->Vars[17], 99);
    EXPECT_TRUE(fresh->ErrorMessage.empty()) << fresh->ErrorMessage;
    Stream again = SaveBuildGame(*fresh, "");
    EXPECT_EQ(std::vector<uint8_t>(again.Bytes().begin() + kBody, again.Bytes().end()),
              std::vector<uint8_t>(bytes.begin() + kBody, bytes.end()));
}

// F3 with no quick save, a cut one or one naming a scene that is gone leaves the game as it is.
TEST(SaveKeys, F3WithoutALoadableQuickSaveDoesNothing)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
    std::vector<uint8_t> good = f.Read("save/quick.save");
    std::vector<uint8_t> otherScene = good;
    otherScene[329 + 1] = 'X';
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"no file", {}},
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + kBody - 1)},
        {"scene gone", otherScene},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove(f.Folder.Path / "save/quick.save");
        if (!bytes.empty())
            f.Folder.Write("save/quick.save", bytes);
        auto game = f.InRoom();
        TzelScene& s = **game;
        s.Vars[17] = 5;
        InputKeyEvent(game->Input, VK_F3, true);
        InputHandleSystemKeys(s);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_EQ(s.Objects.size(), 3u);
        EXPECT_EQ(s.Vars[17], 5);
        EXPECT_TRUE(s.LoadFileName.empty());
        EXPECT_EQ(s.FadeTime, 1); // the room's own fade, untouched
    }
}

TEST(SaveCommand, Command34RestoresTheNamedSaveAndTheLoadSceneGoesOn)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    ASSERT_TRUE(SaveWriteGame(**played, "slot02.save"));

    SaveGameRecord fresh;
    EXPECT_TRUE(SaveLoadThroughLoadScene(*fresh, "slot02.save"));
    EXPECT_EQ(fresh->SceneName.Str(), "room.zel");
    EXPECT_EQ(fresh->Vars[17], 99);
    EXPECT_TRUE(fresh->Loaded);
    // An empty name does nothing.
    fresh->LoadFileName.clear();
    fresh->Vars[17] = 1;
    ScriptExecute(*fresh, ScriptCommand(34), 0);
    EXPECT_EQ(fresh->Vars[17], 1);
}

TEST(SaveSlots, ScanReadsPicturesAndCaptionsAndTakesMissingOrShortFilesAsEmpty)
{
    SaveGameFolder f;
    auto game = f.InRoom();
    Stream withCaption;
    withCaption.WriteInt32(5);
    withCaption.WriteString<50>("12.01.2026 10:00:00");
    Stream zeroPicture;
    zeroPicture.WriteInt32(0);
    zeroPicture.WriteString<50>("not read");
    Stream longCaption;
    longCaption.WriteInt32(2);
    longCaption.WriteByte(200); // a length byte beyond the capacity counts as 50
    for (int i = 0; i < 60; ++i)
        longCaption.WriteByte('a');
    f.Folder.Write("save/slot01.save", withCaption.Bytes());
    f.Folder.Write("save/slot02.save", zeroPicture.Bytes());
    f.Folder.Write("save/slot03.save", std::vector<uint8_t>{9, 0});
    f.Folder.Write("save/slot04.save", longCaption.Bytes());
    f.Folder.Write("save/slot05.save", std::vector<uint8_t>{4, 0, 0, 0, 3}); // picture, caption cut
    // slot06 .. slot12 are missing.
    TzelScene& s = **game;
    s.SlotCaption[6] = "stale";
    SaveScanSlots(s);
    const int32_t pictures[12] = {5, 0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(s.SlotPicture[size_t(k)], pictures[k]) << k;
    EXPECT_EQ(s.SlotCaption[0], "12.01.2026 10:00:00");
    EXPECT_EQ(s.SlotCaption[1], "");
    EXPECT_EQ(s.SlotCaption[3].Str(), std::string(50, 'a'));
    EXPECT_EQ(s.SlotCaption[4], "");
    EXPECT_EQ(s.SlotCaption[6], "");
}

TEST(SaveSlots, Names)
{
    const auto scene = std::make_unique<TzelScene>();
    const TzelScene& s = *scene;
    struct Case {
        int32_t n;
        const char* picture;
        const char* slot;
    } cases[] = {{0, "sav00", "slot00.save"}, {1, "sav01", "slot01.save"}, {9, "sav09", "slot09.save"},
                 {10, "sav10", "slot10.save"}, {12, "sav12", "slot12.save"}, {100, "sav100", "slot100.save"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SavePictureName(s, c.n), c.picture);
        EXPECT_EQ(SaveSlotFileName(s, c.n), c.slot);
    }
}
