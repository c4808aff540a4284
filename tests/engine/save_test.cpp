#include "game/engine/zelScene/camera.h"
#include "game/engine/zelScene/inventory.h"
#include "game/engine/zelScene/keys.h"
#include "game/engine/zelScene/menu.h"
#include "game/engine/zelScene/overlays.h"
#include "game/platform/files.h"

#include "save_fixture.h"
#include "tools/formats/sketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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
    for (int k = 3; k < kObjectProps; ++k)
        door.Props[size_t(k)] = 100.5f + float(k);
    ObjectMoveTo(s, 1, 520, 360);
    ObjectSetAnimation(s, 1, "door_b", true);
    door.Animating = true;
    door.FrameTimer = 0.04f;
    door.FrameTime = 0.25f;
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

    s.PlayerClickFunction = 0; // the one global function, "shared"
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
    s.Inventory.SlotFunction = -1; // named a function no one has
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
    SoundPlayPositional(s.Sound, 1, 150, 250, 90);
    SoundSeqPlayNext(s.Sound, 0);
    SoundAddSeqGroup(s.Sound, "SFX\\old.bnk");
    game.Sound.At(s.Sound.Slots[0].Channel).PositionMs = 1234;
    game.Sound.At(s.Sound.Slots[0].Channel).Volume = 55;
    s.MenuMusicGroup = 0;
    s.MusicGroup = 1;
    s.ObjectMaterials.BitmapEntries[0].ScrollSpeedX = 5000;
    s.PlayerMaterials.BitmapEntries[1].FadeSpeedA = -100;
    CameraFollow(s, -1);
}

// Where the blocks stand in a save of the room as PlayInRoom leaves it.
struct PlayedRoomSave {
    size_t Flags = kBody + 3 * kObjectBlock;
    size_t Areas = Flags + 23;
    size_t Timers = Areas + 2;
    size_t Tick = Timers + 180;
    size_t Globals = Tick + 8;
    size_t GlobalTimers = Globals + 4 + 35 + 195;
    size_t Sun = GlobalTimers + 160;
    size_t DayEnd = Sun + 4 + 29 + 56;
    size_t SlotFunction = DayEnd + 4 + 2 * 153;
    size_t CloseUps = SlotFunction + 4;
    size_t ViewFunctions = CloseUps + 8 + 50;
    size_t ViewAreas = ViewFunctions + 4 + 35 + 195;
    size_t Vars = ViewAreas + 4 + 2 * 25;
    size_t Items = Vars + 4096;
    size_t Direction = Items + 16;
    size_t Keys = Direction + 4;
    size_t Positions = Keys + 200;
    size_t Groups = Positions + 8;
    size_t Room = Groups + 4 + 65 + 4;
    size_t Slots = Room + 65 + 4 + (38 + 12 + 4) + (38 + 4 + 4);
    size_t Music = Slots + 8 * 39;
};
constexpr PlayedRoomSave kPlayed;

Stream Saved(SaveGameRecord& game) { return SaveBuildGame(*game, "16.12.2026 17:00:00"); }

// The room with an intro for a start function: the save picture, then control off, a wait of a
// second and control on again.
SceneFile SaveTestIntro()
{
    SceneFile intro = SaveTestRoom();
    intro.Title = "intro";
    intro.Functions[0] = ScriptFunction("start", {
                                                     ScriptCommand(49, {0}, {"room.vkp"}),
                                                     ScriptCommand(48, {}, {"room.bnk"}),
                                                     ScriptCommand(1, {}, {"hero"}),
                                                     ScriptCommand(12, {3}),
                                                     ScriptCommand(23, {0}),
                                                     ScriptCommand(15, {1000}),
                                                     ScriptCommand(23, {1}),
                                                 });
    return intro;
}

// A key pressed for one game tick.
void PressForATick(SaveGameRecord& game, int32_t key)
{
    InputKeyEvent(game.Input, key, true);
    SceneTick(*game, 0.05f);
    InputKeyEvent(game.Input, key, false);
}

// Game ticks until a fade in has ended and the game itself runs.
void TickUntilPlaying(SaveGameRecord& game)
{
    for (int i = 0; i < 100 && (game->FadeTime >= 0 || game->SwitchDelay >= 0); ++i)
        SceneTick(*game, 0.05f);
}

void WriteStringAt(std::vector<uint8_t>& b, size_t at, std::string_view text)
{
    b[at] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), b.begin() + long(at) + 1);
}

// The offset of the global-function count in a save of the room or the intro.
constexpr size_t kGlobalsAt = kBody + 3 * kObjectBlock + 23 + 2 + 180 + 8;

void SetInt32At(std::vector<uint8_t>& b, size_t at, int32_t value)
{
    for (size_t k = 0; k < 4; ++k)
        b[at + k] = uint8_t(uint32_t(value) >> (8 * k));
}

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) { return Stream(std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at) + 4)).ReadInt32(); }
float FloatAt(const std::vector<uint8_t>& b, size_t at) { return std::bit_cast<float>(Int32At(b, at)); }
std::string StringAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + long(at) + 1, b.begin() + long(at) + 1 + b[at]); }

// What this process has read from files so far ("rchar" of /proc/self/io).
uint64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no read count in /proc/self/io";
    return 0;
}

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

    // Block 1: the door is object 1, every field at its place with a value of its own.
    const size_t door = kBody + kObjectBlock;
    const std::pair<size_t, float> doorFloats[] = {
        {0, 7},    {4, 520},  {8, 360},  {223, 0.04f}, {227, 0.25f}, {231, 10}, {235, 20}, {241, 1},
        {245, 2},  {249, 3},  {253, 4},  {257, 30},    {261, 90},    {265, 45}, {269, 77},
    };
    for (const auto& [at, value] : doorFloats)
        EXPECT_EQ(FloatAt(b, door + at), value) << "door +" << at;
    for (size_t k = 3; k < 30; ++k)
        EXPECT_EQ(FloatAt(b, door + 4 * k), 100.5f + float(k)) << "P" << k;
    EXPECT_EQ(StringAt(b, door + 120), "door_b");
    EXPECT_EQ(b[door + 171], 1);                  // Animating
    EXPECT_EQ(StringAt(b, door + 172), "door_a"); // NextMaterial
    EXPECT_EQ(b[door + 239], 1);                  // Moving
    EXPECT_EQ(b[door + 240], 1);                  // BoundsOn
    EXPECT_EQ(b[door + 273], 1);                  // Visible
    EXPECT_EQ(b[kBody + 2 * kObjectBlock + 273], 0); // the lamp is hidden
    EXPECT_EQ(StringAt(b, kBody + 120), "p_walk");

    // Block 2 and the click areas.
    const size_t flags = kPlayed.Flags;
    EXPECT_EQ(Int32At(b, flags), 0);
    EXPECT_EQ(FloatAt(b, flags + 8), 34);
    EXPECT_EQ(FloatAt(b, flags + 12), 210);
    EXPECT_EQ(Int32At(b, flags + 16), 2);
    EXPECT_EQ(b[flags + 20], 0); // the cursor as it is: hidden
    EXPECT_EQ(b[flags + 22], 0); // PrevActive
    const size_t areas = kPlayed.Areas;
    EXPECT_EQ(b[areas], 1);
    EXPECT_EQ(b[areas + 1], 0);

    // Blocks 4 to 7.
    const size_t timers = kPlayed.Timers;
    EXPECT_EQ(Int32At(b, timers), 1);
    EXPECT_EQ(FloatAt(b, timers + 4), 4.5f);
    EXPECT_EQ(b[timers + 8], 1);
    EXPECT_EQ(Int32At(b, timers + 9), -1);
    const size_t tick = kPlayed.Tick;
    EXPECT_EQ(Int32At(b, tick), 2);
    EXPECT_EQ(FloatAt(b, tick + 4), 300); // the camera keeps the player at x 400
    const size_t globals = kPlayed.Globals;
    EXPECT_EQ(Int32At(b, globals), 1);
    EXPECT_EQ(StringAt(b, globals + 4), "shared");
    const size_t globalTimers = kPlayed.GlobalTimers;
    EXPECT_EQ(Int32At(b, globalTimers), 0);
    EXPECT_EQ(FloatAt(b, globalTimers + 4), 2.5f);

    // Block 8: the sun, then the day time with one track.
    const size_t sun = kPlayed.Sun;
    EXPECT_EQ(Int32At(b, sun), 2);
    EXPECT_EQ(Int32At(b, sun + 4), 1);
    const size_t dayEnd = kPlayed.DayEnd;
    EXPECT_EQ(FloatAt(b, dayEnd - 29 + 4), 0.3f);

    // Block 9: two buttons, the slot function; block 10: one close-up view.
    EXPECT_EQ(Int32At(b, dayEnd), 2);
    EXPECT_EQ(StringAt(b, dayEnd + 4), "map");
    EXPECT_EQ(StringAt(b, dayEnd + 4 + 153), "def");
    const size_t slotFunction = kPlayed.SlotFunction;
    EXPECT_EQ(Int32At(b, slotFunction), -1);
    const size_t closeUps = kPlayed.CloseUps;
    EXPECT_EQ(Int32At(b, closeUps), 1);
    EXPECT_EQ(Int32At(b, closeUps + 4), 1);
    EXPECT_EQ(StringAt(b, closeUps + 8 + 16), "lamp");
    const size_t viewFunctions = kPlayed.ViewFunctions;
    EXPECT_EQ(StringAt(b, viewFunctions + 4), "knock");
    const size_t viewAreas = kPlayed.ViewAreas;
    EXPECT_EQ(Int32At(b, viewAreas), 1);
    EXPECT_EQ(FloatAt(b, viewAreas + 4), 100);

    // Blocks 11 to 14.
    const size_t vars = kPlayed.Vars;
    EXPECT_EQ(Int32At(b, vars + 17 * 4), 99);
    EXPECT_EQ(Int32At(b, vars + 1023 * 4), -5);
    const size_t items = kPlayed.Items;
    EXPECT_EQ(Int32At(b, items), 3);
    EXPECT_EQ(Int32At(b, items + 12), 9);
    const size_t direction = kPlayed.Direction;
    EXPECT_EQ(Int32At(b, direction), 6);
    const size_t keys = kPlayed.Keys;
    EXPECT_EQ(Int32At(b, keys + 3 * 20), 65);
    EXPECT_EQ(Int32At(b, keys + 3 * 20 + 16), 2);

    // Blocks 15 to 18: two live positions, the groups (the old bank's, then the room's), the slots,
    // the music groups and the speeds of three, two, no and no bitmap entries.
    const size_t positions = kPlayed.Positions;
    EXPECT_EQ(Int32At(b, positions), 1);
    EXPECT_EQ(Int32At(b, positions + 4), 0);
    const size_t groups = kPlayed.Groups;
    EXPECT_EQ(Int32At(b, groups), 2);
    EXPECT_EQ(StringAt(b, groups + 4), "SFX\\old.bnk");
    const size_t room = kPlayed.Room;
    EXPECT_EQ(StringAt(b, room), "SFX\\room.bnk");
    EXPECT_EQ(Int32At(b, room + 65), 2);
    const size_t slots = kPlayed.Slots;
    EXPECT_EQ(Int32At(b, slots), 1);
    EXPECT_EQ(Int32At(b, slots + 4), 1234);
    EXPECT_EQ(Int32At(b, slots + 16), 55);
    EXPECT_EQ(FloatAt(b, slots + 39 + 24), 150); // the positional sound's X, Y and radius
    EXPECT_EQ(FloatAt(b, slots + 39 + 28), 250);
    EXPECT_EQ(FloatAt(b, slots + 39 + 32), 90);
    EXPECT_EQ(b[slots + 39 + 36], 1);
    const size_t music = kPlayed.Music;
    EXPECT_EQ(Int32At(b, music), 0);
    EXPECT_EQ(Int32At(b, music + 4), 1);
    EXPECT_EQ(Int32At(b, music + 8), 5000);
    EXPECT_EQ(Int32At(b, music + 8 + 3 * 24 + 24 + 20), -100);
    EXPECT_EQ(b.size(), music + 8 + 5 * 24);
}

// A game running in the room is restored from a save of another moment there: every block comes
// back (the restored game writes the same bytes again), and what the player sees and hears is the
// saved game's, not what ran before.
TEST(SaveRestore, EveryBlockComesBack)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    const std::vector<uint8_t> bytes = Saved(*played).TakeBytes();

    auto running = f.InRoom();
    TzelScene& s = **running;
    InventoryAddItem(s.Inventory, 8);
    InventoryRefresh(s.Inventory);
    CloseUpAdd(s);
    CloseUpAdd(s);
    s.GameLayers[1].Root->Visible = false;
    MusicSelectGroup(s.Sound.Music, 0);

    Stream file{std::vector<uint8_t>(bytes)};
    ASSERT_TRUE(SaveRestoreFromStream(s, file, "x.save")) << s.ErrorMessage;
    EXPECT_TRUE(s.ErrorMessage.empty());
    // All but the picture number, which the restored start function set (it saw Loaded).
    const std::vector<uint8_t> again = Saved(*running).TakeBytes();
    ASSERT_EQ(again.size(), bytes.size());
    const auto [mine, theirs] = std::mismatch(again.begin() + 4, again.end(), bytes.begin() + 4);
    EXPECT_EQ(mine - again.begin(), long(again.size())) << "first difference at this offset";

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
    EXPECT_TRUE(s.GameLayers[1].Root->Visible);
    // The strip shows the saved items.
    const int32_t items[] = {3, 5, 9};
    for (int32_t k = 0; k < kInventorySlots; ++k) {
        const TSceneNode& slot = *s.Inventory.SlotSprites[size_t(k)];
        ASSERT_EQ(slot.Visible, k < 3) << "slot " << k;
        if (k < 3) {
            EXPECT_EQ(slot.MaterialName, InventoryItemMaterialName(s.Inventory, items[k]));
        }
    }
    EXPECT_EQ(s.Inventory.Buttons[1].Name, "def");
    // Only the saved view: those of the running game are gone.
    ASSERT_EQ(s.CloseUps.size(), 1u);
    EXPECT_EQ(s.CloseUps[0].Sprites[0]->MaterialName, "lamp");
    EXPECT_FALSE(CloseUpShown(s.CloseUps[0]));
    // The location's music of the save plays.
    EXPECT_EQ(s.Sound.Music.CurrentGroup, 1);
    // The slot plays again where it stood, at its volume; the positional sound at its place.
    const auto& channel = running->Sound.At(s.Sound.Slots[0].Channel);
    EXPECT_EQ(channel.PositionMs, 1234);
    EXPECT_EQ(channel.Volume, 55);
    EXPECT_TRUE(channel.Loop);
    EXPECT_TRUE(s.Sound.Slots[1].Positional);
    EXPECT_EQ(s.Sound.Slots[1].X, 150);
    EXPECT_EQ(s.Sound.Slots[1].Y, 250);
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

// Bytes of a save that is cut, flipped or does not fit its scene: none of it is applied, and the
// game running before the restore is there again, refused before anything changed or brought back
// after its scene was cleared.
TEST(SaveRestore, DamagedSavesEndInAMessageAndTheGameBefore)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    PlayInRoom(*played);
    const std::vector<uint8_t> good = Saved(*played).TakeBytes();
    const PlayedRoomSave& at = kPlayed;
    const auto setInt = [](size_t offset, int32_t value) {
        return [=](std::vector<uint8_t>& b) { SetInt32At(b, offset, value); };
    };
    const auto setByte = [](size_t offset, uint8_t value) { return [=](std::vector<uint8_t>& b) { b[offset] = value; }; };

    enum Outcome { Refused, BroughtBack };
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
        {"header only", [](auto& b) { b.resize(kBody); }, BroughtBack},
        {"cut in the objects", [](auto& b) { b.resize(kBody + 300); }, BroughtBack},
        {"cut in the last block", [](auto& b) { b.pop_back(); }, BroughtBack},
        {"a byte left over", [](auto& b) { b.push_back(0); }, BroughtBack},
        {"global function count huge", setByte(at.Globals + 3, 0x7f), BroughtBack},
        {"item count negative", setByte(at.Items + 3, 0xff), BroughtBack},
        {"item count one more", setInt(at.Items, 4), BroughtBack},
        // Values no save of the game holds, each in a save that is otherwise good: texts longer
        // than their fields, indexes past what they index, an item carried twice.
        {"the player's material name", setByte(kBody + 120, 51), BroughtBack},
        {"the door's next material", setByte(kBody + kObjectBlock + 172, 51), BroughtBack},
        {"player click function 1 of 1 global", setInt(at.Flags, 1), BroughtBack},
        {"dragged object 3 of 3", setInt(at.Flags + 16, 3), BroughtBack},
        {"a scene timer's function 4 of 4", setInt(at.Timers, 4), BroughtBack},
        {"scene timer function -2", setInt(at.Timers, -2), BroughtBack},
        {"tick function 4 of 4", setInt(at.Tick, 4), BroughtBack},
        {"a global function's name", setByte(at.Globals + 4, 31), BroughtBack},
        {"a global function's command text", setByte(at.Globals + 4 + 35 + 40 + 4 * 31, 31), BroughtBack},
        {"global timer function 1 of 1", setInt(at.GlobalTimers, 1), BroughtBack},
        {"sun object 3 of 3", setInt(at.Sun, 3), BroughtBack},
        {"a screen button's name", setByte(at.DayEnd + 4, 33), BroughtBack},
        {"a screen button's normal picture", setByte(at.DayEnd + 4 + 33, 33), BroughtBack},
        {"a screen button's hover picture", setByte(at.DayEnd + 4 + 66, 33), BroughtBack},
        {"a screen button's pressed picture", setByte(at.DayEnd + 4 + 99, 33), BroughtBack},
        {"a screen button's function 1 of 1", setInt(at.DayEnd + 4 + 132, 1), BroughtBack},
        {"slot function 1 of 1", setInt(at.SlotFunction, 1), BroughtBack},
        {"a close-up picture's material", setByte(at.CloseUps + 8 + 16, 33), BroughtBack},
        {"a close-up function's name", setByte(at.ViewFunctions + 4, 31), BroughtBack},
        {"a close-up function's command text", setByte(at.ViewFunctions + 4 + 35 + 40, 31), BroughtBack},
        {"an item carried twice", setInt(at.Items + 8, 3), BroughtBack},
        {"key press function 4 of 4", setInt(at.Keys + 3 * 20 + 4, 4), BroughtBack},
        {"key release function -2", setInt(at.Keys + 3 * 20 + 8, -2), BroughtBack},
        {"key state 4", setInt(at.Keys + 3 * 20 + 16, 4), BroughtBack},
        {"a sequence group's name", setByte(at.Groups + 4, 65), BroughtBack},
        {"a remembered sequence's name", setByte(at.Room + 65 + 4, 33), BroughtBack},
        // The rest of the body read out of step: the one global function's command count 1 -> 0.
        {"a command count set to 0", setInt(at.Globals + 4 + 31, 0), BroughtBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        auto game = f.InRoom();
        TzelScene& s = **game;
        s.Vars[17] = 1;
        ObjectMoveTo(s, 1, 450, 340);
        Stream file(bytes);
        EXPECT_FALSE(SaveRestoreFromStream(s, file, "x.save"));
        EXPECT_NE(s.ErrorMessage.find("\"save/x.save\""), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.LastRestore, c.outcome == Refused ? TRestoreEnd::Refused : TRestoreEnd::RolledBack);
        EXPECT_EQ(s.Vars[17], 1); // nothing of the save was applied
        EXPECT_EQ(s.Inventory.Items.size(), 0u);
        EXPECT_EQ(s.Objects[1].Props[kPropX], 450);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_FALSE(s.Loaded);
        EXPECT_EQ(s.SavePicture, 3);
        EXPECT_TRUE(s.ControlOn);
    }
}

namespace {

// A text as a data file may hold it: every byte of the field text, under the given length byte.
template <int N>
ShortString<N> FieldOfText(char first, uint8_t length)
{
    ShortString<N> text;
    for (int k = 0; k < N; ++k)
        text.Chars[size_t(k)] = char(first + k % 26);
    text.Length = length;
    return text;
}

} // namespace

// Texts of the data whose length byte is above their field (40 in a string[30] or string[32]) reach
// every save by three routes: a scene function made global (command 16, A1 = 2), a scene function
// copied into a close-up view (command 38, sub-commands 6 then 8) and the sequence names of a bank.
// The game keeps them cut to their fields, so a save it writes holds them cut and loads; a length
// byte of exactly the field's size is a whole field on every route.
TEST(SaveRestore, DataTextsLongerThanTheirFieldsAreKeptCutAndTheirSavesLoad)
{
    enum Route { MadeGlobal, CopiedIntoAView, BankSequence };
    struct Case {
        const char* what;
        Route route;
        uint8_t length;
    } cases[] = {
        {"a function made global, 40 in 30", MadeGlobal, 40},
        {"a function made global, 30 in 30", MadeGlobal, 30},
        {"a function copied into a view, 40 in 30", CopiedIntoAView, 40},
        {"a function copied into a view, 30 in 30", CopiedIntoAView, 30},
        {"a bank's sequence name, 40 in 32", BankSequence, 40},
        {"a bank's sequence name, 32 in 32", BankSequence, 32},
    };
    // Each text fills its field; the scripts name the function by its 30 characters. The function
    // "shared" carries its name and an unused text argument of its first command so.
    const ShortString<30> name = FieldOfText<30>('a', 30);
    const ShortString<32> sequence = FieldOfText<32>('k', 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        SceneFile room = SaveTestRoom();
        TzelFunction& shared = room.Functions[3];
        if (c.route != BankSequence) {
            shared.Name = FieldOfText<30>('a', c.length);
            shared.Commands[0].S[1] = FieldOfText<30>('n', c.length);
            const auto at = room.Functions[0].Commands.begin() + 4; // before the start's own ending
            if (c.route == MadeGlobal)
                room.Functions[0].Commands.insert(at, ScriptCommand(16, {2}, {name.View()}));
            else
                room.Functions[0].Commands.insert(at, {ScriptCommand(38, {6}), ScriptCommand(38, {8, 0}, {name.View()})});
        } else {
            std::vector<uint8_t> bank =
                WriteSoundBank({{"drip", true, "drip.ogg", 0}, {"hello", false, "hello.ogg", 1}},
                               {{sequence.Str(), false, {1, 0, 1}}, {"hum", true, {0}}});
            bank[12 + 2 * 71 + 4] = c.length; // the first sequence's name, behind two samples and the count
            f.Folder.Write("SFX/room.bnk", bank);
        }
        f.Folder.Write("SCENE/room.zel", SceneFileWrite(room));
        // The texts the route keeps, each as long as its field.
        const auto expectKeptCut = [&](const TzelScene& s) {
            if (c.route == MadeGlobal) {
                const int32_t g = ScriptFindGlobalFunction(s, name.View());
                ASSERT_GE(g, 0);
                const TzelCommand& command = s.GlobalFunctions[size_t(g)].Commands[0];
                EXPECT_EQ(command.S[1].Length, 30);
                EXPECT_EQ(command.S2(), FieldOfText<30>('n', 30).View());
            } else if (c.route == CopiedIntoAView) {
                ASSERT_EQ(s.CloseUpCount(), 1);
                ASSERT_EQ(s.CloseUps[0].FunctionCount, 1);
                const TzelFunction& copy = s.CloseUps[0].Functions[0];
                EXPECT_EQ(copy.Name.Length, 30);
                EXPECT_EQ(copy.Name.View(), name.View());
                ASSERT_EQ(copy.CommandCount(), 1);
                EXPECT_EQ(copy.Commands[0].S[1].Length, 30);
            } else {
                ASSERT_GE(s.Sound.SeqCount(), 1);
                EXPECT_EQ(s.Sound.Seqs[0].Name.Length, 32);
                EXPECT_EQ(s.Sound.Seqs[0].Name.View(), sequence.View());
            }
        };
        auto played = f.InRoom();
        ASSERT_EQ((*played)->ErrorMessage, "");
        expectKeptCut(**played);
        ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));

        auto loaded = f.InRoom();
        EXPECT_TRUE(SaveRestoreGame(**loaded, "quick.save"));
        EXPECT_EQ((*loaded)->ErrorMessage, "");
        EXPECT_EQ((*loaded)->LastRestore, TRestoreEnd::Restored);
        expectKeptCut(**loaded);
        if (c.route == BankSequence) {
            ASSERT_EQ((*loaded)->Sound.SeqGroupCount(), 1); // the room's bank, remembered by the save
            EXPECT_EQ((*loaded)->Sound.SeqGroups[0].Seqs[0].Name.View(), sequence.View());
        }
    }
}

// The sample courtyard with four items, saved; then the command count of global function 1 set
// to 0, so that the rest of the body is read out of step. The save is refused and the game from
// before it is back, items and all.
TEST(SaveRestore, ABodyReadOutOfStepIsRefused)
{
    WorkFolder folder;
    folder.WriteStartFiles();
    SaveGameRecord game;
    TzelScene& s = *game;
    SceneLoad(s, "init.zel");
    for (int tick = 0; tick < 60; ++tick) // the start function's setup runs after its fade
        SceneTick(s, 0.05f);
    SceneLoad(s, "court.zel");
    ASSERT_EQ(s.ErrorMessage, "");
    ASSERT_GE(s.GlobalFunctionCount(), 2);
    for (const int32_t id : {2, 3, 4}) // the start scene gave item 1
        InventoryAddItem(s.Inventory, id);
    s.Vars[5] = 77;
    std::vector<uint8_t> bytes = SaveBuildGame(s, "").TakeBytes();

    const size_t globals = kBody + s.Objects.size() * kObjectBlock + 23 + s.Areas.size() + 180 + 8;
    const size_t second = globals + 4 + kFunctionHeaderBytes + s.GlobalFunctions[0].Commands.size() * kCommandBytes;
    ASSERT_EQ(Int32At(bytes, second + 31), s.GlobalFunctions[1].CommandCount());
    SetInt32At(bytes, second + 31, 0);
    Stream file(bytes);
    EXPECT_FALSE(SaveRestoreFromStream(s, file, "quick.save"));
    EXPECT_EQ(s.LastRestore, TRestoreEnd::RolledBack);
    EXPECT_NE(s.ErrorMessage.find("damaged"), std::string::npos) << s.ErrorMessage;
    EXPECT_EQ(s.Inventory.Items, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(s.Vars[5], 77);
}

namespace {

// Scenes a damaged save can lead a load into: "cut.zel" (the player alone) asks for a video, hides
// the cursor, takes control away and waits, as intros do; "broken.zel" is the room whose start function loads a
// damaged sound bank.
void WriteRefusalScenes(const SaveGameFolder& f)
{
    SceneFile cut = SaveTestRoom();
    cut.Objects.resize(1);
    cut.Functions[0] = ScriptFunction("start", {
                                                   ScriptCommand(49, {0}, {"room.vkp"}),
                                                   ScriptCommand(1, {}, {"hero"}),
                                                   ScriptCommand(41, {}, {"intro.avi"}),
                                                   ScriptCommand(31),
                                                   ScriptCommand(23, {0}),
                                                   ScriptCommand(15, {1000}),
                                                   ScriptCommand(23, {1}),
                                               });
    f.Folder.Write("SCENE/cut.zel", SceneFileWrite(cut));
    SceneFile broken = SaveTestRoom();
    broken.Functions[0].Commands[1] = ScriptCommand(48, {}, {"bad.bnk"});
    f.Folder.Write("SCENE/broken.zel", SceneFileWrite(broken));
    f.Folder.Write("SFX/bad.bnk", std::vector<uint8_t>(16, 0xff));
}

std::vector<uint8_t> RandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

// The running game of the refusal tests: the room, played a little, with nothing that moves by
// itself, so that a save of it made later must equal one made now.
void PlayALittle(SaveGameRecord& game)
{
    TzelScene& s = *game;
    s.Vars[17] = 1;
    InventoryAddItem(s.Inventory, 8);
    InventoryRefresh(s.Inventory);
    ObjectMoveTo(s, 1, 450, 340);
    s.Objects[1].Animating = false;
    s.Objects[2].Visible = false;
    ScriptMakeGlobal(s, 3);
}

void ClickAt(SaveGameRecord& game, int32_t x, int32_t y)
{
    game.Input.MouseX = x;
    game.Input.MouseY = y;
    InputKeyEvent(game.Input, VK_LBUTTON, true);
    SceneTick(*game, 0.05f);
    InputKeyEvent(game.Input, VK_LBUTTON, false);
    SceneTick(*game, 0.05f);
}

// Esc pressed and released; the release acts in the tick after it.
void EscKey(SaveGameRecord& game)
{
    PressForATick(game, VK_ESCAPE);
    SceneTick(*game, 0.05f);
    SceneTick(*game, 0.05f);
}

std::vector<uint8_t> GameNow(SaveGameRecord& game) { return SaveBuildGame(*game, "").TakeBytes(); }

} // namespace

// A load refused at any point, through F3 and through the load page, leaves the game the player was
// playing as it was: its scene, objects, items, variables, timers and global functions (a save of it
// is the same as before the load), control and a shown cursor; Esc opens the menu and F2 saves
// that game. From the load page the player is back on the load page.
TEST(SaveLoad, ARefusedLoadLeavesTheGameAsItWas)
{
    using Damage = std::function<void(const SaveGameFolder&, std::vector<uint8_t>&)>;
    const auto sceneName = [](const char* name) -> Damage {
        return [=](const SaveGameFolder&, std::vector<uint8_t>& b) { WriteStringAt(b, 329, name); };
    };
    struct Case {
        const char* what;
        Damage damage;
        const char* why;
    } cases[] = {
        {"cut at 450", [](auto&, auto& b) { b.resize(450); }, "damaged"},
        {"cut in the objects", [](auto&, auto& b) { b.resize(kBody + 300); }, "damaged"},
        {"a count of 0x7fffffff",
         [](auto&, auto& b) {
             const uint8_t huge[] = {0xff, 0xff, 0xff, 0x7f};
             std::copy(std::begin(huge), std::end(huge), b.begin() + long(kGlobalsAt));
         },
         "damaged"},
        {"a byte appended", [](auto&, auto& b) { b.push_back(1); }, "damaged"},
        {"a bank that is a pack", [](auto&, auto& b) { WriteStringAt(b, 157, "GFX\\room.vkp"); }, "sound bank"},
        {"a cut scene's name", sceneName("cut.zel"), "damaged"},
        {"its scene damaged",
         [](const SaveGameFolder& f, auto& b) {
             WriteStringAt(b, 329, "cut.zel");
             f.Folder.Write("SCENE/cut.zel", RandomBytes(3000));
         },
         "cut.zel"},
        {"its start function failing", sceneName("broken.zel"), "bad.bnk"},
        {"the load scene damaged",
         [](const SaveGameFolder& f, auto&) { f.Folder.Write("SCENE/loadgame.zel", RandomBytes(500)); },
         "loadgame.zel"},
        {"LOADGAME.ZEL", sceneName("LOADGAME.ZEL"), "it names the load scene"},
        {"./loadgame.zel", sceneName("./loadgame.zel"), "it names the load scene"},
        {".\\loadgame.zel", sceneName(".\\loadgame.zel"), "it names the load scene"},
        {"loadgame.zel\\", sceneName("loadgame.zel\\"), "it names the load scene"},
    };
    for (const bool fromMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromMenu ? ", from the load page" : ", with F3"));
            SaveGameFolder f;
            WriteRefusalScenes(f);
            const std::string file = fromMenu ? "slot01.save" : "quick.save";
            {
                auto played = f.InRoom();
                PlayInRoom(*played);
                std::vector<uint8_t> bytes = Saved(*played).TakeBytes();
                c.damage(f, bytes);
                f.Folder.Write("save/" + file, bytes);
            }
            auto game = f.InRoom();
            TzelScene& s = **game;
            MenuPageInit(s.Menu, *s.MenuRoot);
            TickUntilPlaying(*game);
            PlayALittle(*game);
            const std::vector<uint8_t> before = GameNow(*game);

            if (fromMenu) {
                EscKey(*game);
                ClickAt(*game, 391, 199); // the load page
                SceneTick(s, 0.05f);
                ASSERT_EQ(s.MenuPage, kMenuLoadPage);
                ClickAt(*game, 220, 190); // slot 1
                EXPECT_TRUE(s.MenuShown);
                EXPECT_EQ(s.MenuPage, kMenuLoadPage);
            } else {
                PressForATick(*game, VK_F3);
            }
            EXPECT_NE(s.ErrorMessage.find("\"save/" + file + "\""), std::string::npos) << s.ErrorMessage;
            EXPECT_NE(s.ErrorMessage.find(c.why), std::string::npos) << s.ErrorMessage;
            EXPECT_EQ(s.ErrorMessage.find("brought back"), std::string::npos) << s.ErrorMessage;
            s.ErrorMessage.clear();
            if (fromMenu) {
                ClickAt(*game, 138, 483); // back to the main page, and Esc closes the menu
                SceneTick(s, 0.05f);
                EscKey(*game);
                ASSERT_FALSE(s.MenuShown);
            }
            TickUntilPlaying(*game);
            EXPECT_EQ(s.SceneName.Str(), "room.zel");
            {
                const std::vector<uint8_t> now = GameNow(*game);
                ASSERT_EQ(now.size(), before.size());
                const auto [a, b] = std::mismatch(now.begin(), now.end(), before.begin());
                EXPECT_EQ(a, now.end()) << "the game differs from the one before the load at " << (a - now.begin());
            }
            EXPECT_EQ(s.SavePicture, 3);
            EXPECT_FALSE(s.Loaded);
            EXPECT_TRUE(s.ControlOn);
            EXPECT_TRUE(s.Cursor->Visible);
            EXPECT_TRUE(s.LoadFileName.empty());
            EXPECT_FALSE(s.VideoRequest);

            EscKey(*game);
            EXPECT_TRUE(s.MenuShown);
            EscKey(*game);
            ASSERT_FALSE(s.MenuShown);
            PressForATick(*game, VK_F2);
            EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
            const std::vector<uint8_t> quick = f.Read("save/quick.save");
            ASSERT_EQ(quick.size(), before.size());
            EXPECT_TRUE(std::equal(quick.begin() + 55, quick.end(), before.begin() + 55));
        }
    }
}

// What the scene of a refused load set going in its start function that no save holds goes with
// it: the game before comes back as it was and nothing of that scene plays on over it. Its sketch
// sequence stops, and the scene the sequence would have loaded at its end never comes; its slide
// and its frame go; the playlist plays or stays silent as before the load. The game is played on
// for longer than the sequence would have lasted.
TEST(SaveLoad, ARefusedLoadLeavesNothingItsSceneStartedPlaying)
{
    struct Case {
        const char* what;
        std::vector<TzelCommand> starts; // by the start function of the refused load's scene
        bool playingBefore;              // the game before shows the frame and plays the playlist
    } cases[] = {
        {"a sketch sequence opened by a slide in the frame shown",
         {ScriptCommand(38, {15, 1}), ScriptCommand(38, {5, 0}, {"intro.skt"})}, false},
        {"a sketch sequence opened at once", {ScriptCommand(38, {5, 1}, {"intro.skt"})}, false},
        {"a sketch sequence over a game with its frame shown", {ScriptCommand(38, {5, 0}, {"intro.skt"})}, true},
        {"the frame shown", {ScriptCommand(38, {15, 1})}, false},
        {"the frame hidden", {ScriptCommand(38, {15, 0})}, true},
        {"the playlist loaded and on", {ScriptCommand(35)}, false},
        {"the playlist switched on", {ScriptCommand(36)}, false},
        {"the playlist stopped", {ScriptCommand(37)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        SceneFile stage = SaveTestRoom();
        stage.Title = "stage";
        stage.Functions[0] = ScriptFunction("start", {ScriptCommand(49, {0}, {"room.vkp"}), ScriptCommand(1, {}, {"hero"})});
        for (const TzelCommand& command : c.starts)
            stage.Functions[0].Commands.push_back(command);
        f.Folder.Write("SCENE/stage.zel", SceneFileWrite(stage));
        SceneFile next = SaveTestRoom();
        next.Title = "next";
        f.Folder.Write("SCENE/next.zel", SceneFileWrite(next));
        // One picture that grows in for a second and holds for half a second; then "next.zel".
        TSketchRecord sketch;
        sketch.MaterialName = "lamp";
        sketch.HoldMs = 500;
        f.Folder.Write("SKETCHES/intro.skt", WriteSketchFile({sketch}, "next.zel"));
        {
            std::vector<uint8_t> bytes = Saved(*f.InRoom()).TakeBytes();
            bytes.resize(kBody + 300);
            WriteStringAt(bytes, 329, "stage.zel");
            f.Folder.Write("save/quick.save", bytes);
        }

        auto game = f.InRoom();
        TzelScene& s = **game;
        TickUntilPlaying(*game);
        PlayALittle(*game);
        TzelGameLayer& frame = s.GameLayers[1];
        frame.Root->Visible = c.playingBefore;
        s.BackMusic.PlaylistOn = c.playingBefore;
        const std::vector<uint8_t> before = GameNow(*game);

        PressForATick(*game, VK_F3);
        EXPECT_NE(s.ErrorMessage.find("is damaged or does not fit its scene"), std::string::npos) << s.ErrorMessage;
        s.ErrorMessage.clear();
        EXPECT_EQ(s.Sketches.Current, -1);
        EXPECT_TRUE(s.Sketches.FollowUpScene.Empty());
        EXPECT_FALSE(frame.Running);
        for (int tick = 0; tick < 200; ++tick) // ten seconds; the sequence would have ended in three
            SceneTick(s, 0.05f);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
        EXPECT_FALSE(s.CloseUpActive);
        EXPECT_TRUE(s.ControlOn);
        EXPECT_EQ(frame.Root->Visible, c.playingBefore);
        EXPECT_FALSE(frame.Sprites[2]->Visible); // the frame's page
        EXPECT_FALSE(s.Sketches.Entries[0].Sprite->Visible);
        EXPECT_EQ(s.BackMusic.PlaylistOn, c.playingBefore);
        const std::vector<uint8_t> now = GameNow(*game);
        ASSERT_EQ(now.size(), before.size());
        const auto [a, b] = std::mismatch(now.begin(), now.end(), before.begin());
        EXPECT_EQ(a, now.end()) << "the game differs from the one before the load at " << (a - now.begin());
    }
}

// Ticks until nothing holds the screen, no fade runs and no scene function waits: an intro has
// played to its end and the player can act.
void PlayUntilIdle(SaveGameRecord& game)
{
    TzelScene& s = *game;
    for (int i = 0; i < 600 && (OverlayFramePlays(s) || s.CloseUpActive || s.FadeTime >= 0 || s.SuspendedFunction >= 0);
         ++i)
        SceneTick(s, 0.05f);
}

// The game a refused load brings back runs its start function again, as every restore does. Where
// that function leaves the frame shown or sets something playing in it, the frame stays as the
// restore leaves it, shown; it goes back to hidden, as the game before had it, only where nothing
// plays in it. An intro that shows the frame and plays a sketch in it thus plays where the player
// sees it, and F2 saves once it has ended. The intro's last command, which hides the frame, does not
// run then, as after a valid load of the same save: the load scene's run, which the restore ran in,
// ends with the restore and takes the start function's wait with it.
TEST(SaveLoad, ARefusedLoadHidesTheFrameOnlyWhereNothingPlaysInIt)
{
    struct Case {
        const char* what;
        std::vector<TzelCommand> starts; // added to the start function of the game brought back
        bool hiddenInPlay;               // a script hid the frame after the start function had run
        bool shown;                      // the frame after the refusal
        bool plays;                      // and a sketch plays in it
        bool shownAtEnd;                 // once everything has ended
    } cases[] = {
        {"an intro", {ScriptCommand(38, {15, 1}), ScriptCommand(38, {5, 0}, {"intro.skt"}), ScriptCommand(38, {15, 0})},
         false, true, true, true},
        {"an intro opened at once",
         {ScriptCommand(38, {15, 1}), ScriptCommand(38, {5, 1}, {"intro.skt"}), ScriptCommand(38, {15, 0})},
         false, true, true, true},
        {"a sketch in the hidden frame", {ScriptCommand(38, {5, 0}, {"intro.skt"})}, false, true, true, true},
        {"the frame shown and hidden again", {ScriptCommand(38, {15, 1}), ScriptCommand(38, {15, 0})}, false, false,
         false, false},
        {"the frame shown, hidden later in play", {ScriptCommand(38, {15, 1})}, true, true, false, true},
        {"the frame shown", {ScriptCommand(38, {15, 1})}, false, true, false, true},
        {"nothing in the frame", {}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        SceneFile room = SaveTestRoom();
        // Before the test of a scene entered from a save, which ends the function on a fresh entry.
        auto& start = room.Functions[0].Commands;
        start.insert(start.begin() + 4, c.starts.begin(), c.starts.end());
        f.Folder.Write("SCENE/room.zel", SceneFileWrite(room));
        // One picture that grows in for a second and holds for half a second; no scene follows.
        TSketchRecord sketch;
        sketch.MaterialName = "lamp";
        sketch.HoldMs = 500;
        f.Folder.Write("SKETCHES/intro.skt", WriteSketchFile({sketch}, ""));
        auto game = f.InRoom();
        TzelScene& s = **game;
        PlayUntilIdle(*game);
        TzelGameLayer& frame = s.GameLayers[1];
        if (c.hiddenInPlay)
            frame.Root->Visible = false;
        // A quick save of the room, cut in its objects.
        std::vector<uint8_t> bytes = Saved(*game).TakeBytes();
        bytes.resize(kBody + 300);
        f.Folder.Write("save/quick.save", bytes);

        PressForATick(*game, VK_F3);
        EXPECT_NE(s.ErrorMessage.find("is damaged or does not fit its scene"), std::string::npos) << s.ErrorMessage;
        s.ErrorMessage.clear();
        EXPECT_EQ(frame.Root->Visible, c.shown);
        EXPECT_EQ(s.Sketches.Current >= 0, c.plays);
        if (c.plays) {
            // The sketch comes into sight once the fade-in has ended, and holds the screen.
            TickUntilPlaying(*game);
            for (int i = 0; i < 30; ++i)
                SceneTick(s, 0.05f);
            EXPECT_TRUE(frame.Root->Visible);
            EXPECT_TRUE(frame.Sprites[2]->Visible); // the frame's page
            EXPECT_TRUE(s.Sketches.Entries[0].Sprite->Visible);
            EXPECT_TRUE(s.CloseUpActive);
        }
        PlayUntilIdle(*game);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_FALSE(OverlayFramePlays(s));
        EXPECT_EQ(frame.Root->Visible, c.shownAtEnd);
        EXPECT_TRUE(s.ControlOn);
        PressForATick(*game, VK_F2);
        EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
        EXPECT_GT(f.Read("save/quick.save").size(), bytes.size()) << "F2 saved nothing";
    }
}

// A load into a scene whose start function took control away: the restore gives it back, also to
// the walk, which puts control back as it was saved at its end.
TEST(SaveLoad, ControlStaysAfterAWalkInARestoredIntro)
{
    SaveGameFolder f;
    f.Folder.Write("SCENE/intro.zel", SceneFileWrite(SaveTestIntro()));
    SaveGameRecord played;
    SceneLoad(*played, "intro.zel");
    ASSERT_FALSE(played->ControlOn);
    f.Folder.Write("save/quick.save", Saved(played).TakeBytes());

    auto game = f.InRoom();
    TzelScene& s = **game;
    TickUntilPlaying(*game);
    PressForATick(*game, VK_F3);
    ASSERT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
    ASSERT_EQ(s.SceneName.Str(), "intro.zel");
    TickUntilPlaying(*game);
    ASSERT_TRUE(s.ControlOn);
    for (int i = 0; i < 40; ++i) // the intro's wait and the click cooldown run out
        SceneTick(s, 0.05f);
    ClickAt(*game, 700, 500);
    ASSERT_TRUE(s.Walking);
    for (int i = 0; i < 400 && s.Walking; ++i)
        SceneTick(s, 0.05f);
    ASSERT_FALSE(s.Walking);
    EXPECT_TRUE(s.ControlOn);
}

// Nothing is saved while the load scene runs, however its name is spelt: such a save could never be
// loaded, and it would take the place of a good one.
TEST(SaveLoad, NoSaveIsWrittenInTheLoadScene)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
    ASSERT_TRUE(SaveWriteGame(**played, "slot02.save"));
    const std::vector<uint8_t> good = f.Read("save/quick.save");
    const std::vector<uint8_t> slot = f.Read("save/slot02.save");
    for (const char* spelling : {"loadgame.zel", "LoadGame.ZEL", "./loadgame.zel"}) {
        SCOPED_TRACE(spelling);
        SaveGameRecord game;
        SceneLoad(*game, spelling);
        TickUntilPlaying(game);
        ASSERT_TRUE(game->ControlOn);
        PressForATick(game, VK_F2);
        EXPECT_NE(game->ErrorMessage.find("the load scene is running"), std::string::npos) << game->ErrorMessage;
        EXPECT_FALSE(SaveWriteGame(*game, "slot02.save"));
        EXPECT_EQ(f.Read("save/quick.save"), good);
        EXPECT_EQ(f.Read("save/slot02.save"), slot);
    }
}

// A save naming the load scene would restore itself for ever: it is refused before anything
// changes. A scene whose start function restores (command 34) restores nothing while a restore is
// running.
TEST(SaveRestore, ARestoreNeverStartsAnother)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    std::vector<uint8_t> bytes = Saved(*played).TakeBytes();
    WriteStringAt(bytes, 329, "loadgame.zel");
    f.Folder.Write("save/quick.save", bytes);
    auto game = f.InRoom();
    game->Scene->Vars[17] = 5;
    InputKeyEvent(game->Input, VK_F3, true);
    InputHandleSystemKeys(**game);
    EXPECT_NE(game->Scene->ErrorMessage.find("\"save/quick.save\": it names the load scene"), std::string::npos)
        << game->Scene->ErrorMessage;
    EXPECT_EQ(game->Scene->SceneName.Str(), "room.zel");
    EXPECT_EQ(game->Scene->Vars[17], 5);
    Stream file(bytes);
    EXPECT_FALSE(SaveRestoreFromStream(**game, file, "quick.save"));
    EXPECT_EQ(game->Scene->SceneName.Str(), "room.zel");

    SceneFile again = SaveTestRoom();
    again.Functions[0].Commands.push_back(ScriptCommand(34));
    f.Folder.Write("SCENE/again.zel", SceneFileWrite(again));
    SaveGameRecord inAgain;
    SceneLoad(*inAgain, "again.zel");
    ASSERT_TRUE(SaveWriteGame(*inAgain, "slot01.save"));
    SaveGameRecord fresh;
    EXPECT_TRUE(SaveLoadThroughLoadScene(*fresh, "slot01.save"));
    EXPECT_TRUE(fresh->ErrorMessage.empty()) << fresh->ErrorMessage;
    EXPECT_EQ(fresh->SceneName.Str(), "again.zel");
    EXPECT_TRUE(fresh->Loaded);
    EXPECT_FALSE(fresh->Restoring);
}

// The pack animation speeds end the file without a count: a save made with fewer or more entries
// in a pack than it has now is restored, the speeds applied where both have an entry.
TEST(SaveRestore, TheLastBlockIsReadAsFarAsTheSaveAndThePacksGo)
{
    SaveGameFolder f;
    f.Folder.Write("GFX/menu.vkp", SaveTestPack({{"m_bgr", ""}, {"m_but_01", ""}}));
    auto played = f.InRoom();
    PlayInRoom(*played);
    const std::vector<uint8_t> withoutMenu = Saved(*played).TakeBytes(); // before the menu pack was loaded
    PackReplace(played->Scene->Menu.Pack, played->Scene->Menu.Library, "GFX\\menu.vkp");
    played->Scene->Menu.Pack.BitmapEntries[0].ScrollSpeedY = 700;
    played->Scene->Menu.Pack.BitmapEntries[1].ScrollSpeedY = 800;
    const std::vector<uint8_t> withMenu = Saved(*played).TakeBytes();
    ASSERT_EQ(withMenu.size(), withoutMenu.size() + 2 * 24);

    struct Case {
        const char* what;
        const std::vector<uint8_t>& bytes;
        size_t menuEntries;
        std::vector<int32_t> speeds; // of the menu entries after the restore
    } cases[] = {
        {"shorter: the menu pack loaded since", withoutMenu, 2, {-1, -1}},
        {"as long", withMenu, 2, {700, 800}},
        {"longer: the menu pack lost a picture since", withMenu, 1, {700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameRecord game;
        TzelScene& s = *game;
        PackReplace(s.Menu.Pack, s.Menu.Library, "GFX\\menu.vkp");
        s.Menu.Pack.BitmapEntries.resize(c.menuEntries);
        for (TzelPackEntry& entry : s.Menu.Pack.BitmapEntries)
            entry.ScrollSpeedY = -1;
        Stream file{std::vector<uint8_t>(c.bytes)};
        ASSERT_TRUE(SaveRestoreFromStream(s, file, "x.save")) << s.ErrorMessage;
        EXPECT_EQ(s.Vars[17], 99);
        EXPECT_EQ(s.ObjectMaterials.BitmapEntries[0].ScrollSpeedX, 5000);
        EXPECT_EQ(s.PlayerMaterials.BitmapEntries[1].FadeSpeedA, -100);
        for (size_t k = 0; k < c.speeds.size(); ++k)
            EXPECT_EQ(s.Menu.Pack.BitmapEntries[k].ScrollSpeedY, c.speeds[k]) << k;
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
        ASSERT_EQ(SaveLoadRefusal(**game, "quick.save"), "") << "round " << round;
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

// F3 with no quick save, a cut one, one naming a scene that is gone, a huge one, a folder in its
// place or a file in the place of the save folder leaves the game as it is; the box says why
// anything named like the quick save cannot be loaded.
TEST(SaveKeys, F3WithoutALoadableQuickSaveKeepsTheGame)
{
    SaveGameFolder f;
    auto played = f.InRoom();
    ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
    const std::vector<uint8_t> good = f.Read("save/quick.save");
    const std::filesystem::path quick = f.Folder.Path / "save/quick.save";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* error; // empty: no box
    } cases[] = {
        {"no file", [] {}, ""},
        {"short", [&] { f.Folder.Write("save/quick.save", std::vector<uint8_t>(good.begin(), good.begin() + kBody - 1)); },
         "\"save/quick.save\": the file is shorter than its header"},
        {"scene gone",
         [&] {
             std::vector<uint8_t> otherScene = good;
             otherScene[329 + 1] = 'X';
             f.Folder.Write("save/quick.save", otherScene);
         },
         "\"save/quick.save\": the scene it names does not exist"},
        // Sparse: the size is there without the disk space, and a load that read it whole would
        // stand still for seconds.
        {"300 MB appended",
         [&] {
             f.Folder.Write("save/quick.save", good);
             std::filesystem::resize_file(quick, good.size() + (300u << 20));
         },
         "\"save/quick.save\": it is larger than any save the game writes"},
        {"a folder of its name", [&] { std::filesystem::create_directories(quick); }, "Is a directory"},
        {"a file in place of the save folder",
         [&] {
             std::filesystem::remove_all(f.Folder.Path / "save");
             f.Folder.Write("save", std::vector<uint8_t>{1});
         },
         "\"save/quick.save\": the save folder \"save\" is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(f.Folder.Path / "save");
        std::filesystem::create_directories(f.Folder.Path / "save");
        c.prepare();
        auto game = f.InRoom();
        TzelScene& s = **game;
        s.Vars[17] = 5;
        InputKeyEvent(game->Input, VK_F3, true);
        InputHandleSystemKeys(s);
        if (*c.error == 0) {
            EXPECT_EQ(s.ErrorMessage, "");
        } else {
            EXPECT_NE(s.ErrorMessage.find(c.error), std::string::npos) << s.ErrorMessage;
        }
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_EQ(s.Objects.size(), 3u);
        EXPECT_EQ(s.Vars[17], 5);
        EXPECT_TRUE(s.LoadFileName.empty());
        EXPECT_EQ(s.FadeTime, 1); // the room's own fade, untouched
    }
}

// A global timer whose function restores a game (command 34) leaves the restored game's timer in
// its slot.
TEST(SaveCommand, AGlobalTimerThatRestoresKeepsTheRestoredTimers)
{
    SaveGameFolder f;
    SceneFile room = SaveTestRoom();
    room.Functions.push_back(ScriptFunction("restore", {ScriptCommand(34)}));
    f.Folder.Write("SCENE/room.zel", SceneFileWrite(room));
    auto played = f.InRoom();
    TzelScene& p = **played;
    ScriptMakeGlobal(p, 4);
    ScriptStartGlobalTimer(p, 0, 2.5f);
    ASSERT_TRUE(SaveWriteGame(p, "slot01.save"));

    auto game = f.InRoom();
    TzelScene& s = **game;
    ScriptMakeGlobal(s, 4);
    ScriptStartGlobalTimer(s, 0, 0.01f);
    s.LoadFileName = "slot01.save";
    ScriptTickTimers(s, 0.05f);
    ASSERT_TRUE(s.Loaded) << s.ErrorMessage;
    EXPECT_EQ(s.GlobalTimerFunc[0], 0);
    EXPECT_EQ(s.GlobalTimerTime[0], 2.5f);
    // A refused restore changes nothing, and the timer that ran is done.
    s.LoadFileName = "missing.save";
    ScriptStartGlobalTimer(s, 0, 0.01f);
    ScriptTickTimers(s, 0.05f);
    EXPECT_EQ(s.GlobalTimerFunc[1], -1);
}

// A timer is spent once it fires: one whose function restores a save that turns out damaged
// (refused after the running game was cleared, and rolled back) neither fires again in the game
// brought back nor stays pending in a save of it. One failure, one message.
TEST(SaveCommand, ATimerWhoseRestoreFailsFiresOnce)
{
    SaveGameFolder f;
    SceneFile room = SaveTestRoom();
    room.Functions.push_back(ScriptFunction("restore", {ScriptCommand(34)}));
    f.Folder.Write("SCENE/room.zel", SceneFileWrite(room));
    std::vector<uint8_t> damaged = Saved(*f.InRoom()).TakeBytes();
    damaged.resize(kBody + 300);
    f.Folder.Write("save/slot01.save", damaged);

    for (const bool global : {false, true}) {
        SCOPED_TRACE(global ? "global timer" : "scene timer");
        auto game = f.InRoom();
        TzelScene& s = **game;
        s.LoadFileName = "slot01.save";
        if (global) {
            ScriptMakeGlobal(s, 4);
            ScriptStartGlobalTimer(s, 0, 0.01f);
        } else {
            ScriptStartTimer(s, 4, true, 0.01f);
        }
        for (int tick = 0; tick < 12; ++tick)
            SceneTick(s, 0.05f);
        EXPECT_EQ(s.LastRestore, TRestoreEnd::RolledBack);
        size_t messages = 0;
        for (size_t at = s.ErrorMessage.find("Cannot load"); at != std::string::npos;
             at = s.ErrorMessage.find("Cannot load", at + 1))
            ++messages;
        EXPECT_EQ(messages, 1u) << s.ErrorMessage;
        EXPECT_EQ(s.TimerFunc[0], -1);
        EXPECT_EQ(s.GlobalTimerFunc[0], -1);
        const std::vector<uint8_t> now = GameNow(*game);
        EXPECT_EQ(Int32At(now, kBody + 3 * kObjectBlock + 23 + 2), -1); // scene slot 0
        EXPECT_EQ(Int32At(now, kGlobalsAt + 4 + (global ? 35 + 195 : 0)), -1); // global slot 0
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
    Stream withCaption; // picture 1, the first of a filled slot
    withCaption.WriteInt32(1);
    withCaption.WriteString<50>("12.01.2026 10:00:00");
    Stream lastSlot;
    lastSlot.WriteInt32(6);
    lastSlot.WriteString<50>("13.01.2026 11:00:00");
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
    f.Folder.Write("save/slot12.save", lastSlot.Bytes());
    // A huge slot file: only its picture number and caption are read (the rest is sparse).
    f.Folder.Write("save/slot07.save", lastSlot.Bytes());
    std::filesystem::resize_file(f.Folder.Path / "save/slot07.save", 300u << 20);
    // slot06 and slot08 .. slot11 are missing.
    TzelScene& s = **game;
    s.SlotCaption[5] = "stale";
    const uint64_t readBefore = BytesReadByThisProcess();
    SaveScanSlots(s);
    // 4 bytes of an empty slot, 55 of a filled one; a scan that read the files whole would read
    // the 300 MB.
    EXPECT_LE(BytesReadByThisProcess() - readBefore, 12u * 55u);
    const int32_t pictures[12] = {1, 0, 0, 2, 4, 0, 6, 0, 0, 0, 0, 6};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(s.SlotPicture[size_t(k)], pictures[k]) << k;
    EXPECT_EQ(s.SlotCaption[0], "12.01.2026 10:00:00");
    EXPECT_EQ(s.SlotCaption[1], "");
    EXPECT_EQ(s.SlotCaption[3].Str(), std::string(50, 'a'));
    EXPECT_EQ(s.SlotCaption[4], "");
    EXPECT_EQ(s.SlotCaption[5], "");
    EXPECT_EQ(s.SlotCaption[6], "13.01.2026 11:00:00");
    EXPECT_EQ(s.SlotCaption[11], "13.01.2026 11:00:00");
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

namespace {

// The room with another start function, in "SCENE/<name>".
void WriteRoomStartingWith(const SaveGameFolder& f, const std::string& name, std::vector<TzelCommand> start)
{
    SceneFile scene = SaveTestRoom();
    scene.Functions[0].Commands = std::move(start);
    f.Folder.Write("SCENE/" + name, SceneFileWrite(scene));
}

// A save of the room played, cut in its body: refused after the running game was cleared.
void WriteDamagedSave(const SaveGameFolder& f, const std::string& file, const std::string& scene = "room.zel")
{
    auto played = f.InRoom();
    PlayInRoom(*played);
    std::vector<uint8_t> bytes = Saved(*played).TakeBytes();
    WriteStringAt(bytes, 329, scene);
    bytes.resize(kBody + 300);
    f.Folder.Write("save/" + file, bytes);
}

// The game is the same as the one saved before (all but the caption).
void ExpectTheGame(SaveGameRecord& game, const std::vector<uint8_t>& before)
{
    const std::vector<uint8_t> now = GameNow(game);
    ASSERT_EQ(now.size(), before.size());
    const auto [a, b] = std::mismatch(now.begin(), now.end(), before.begin());
    EXPECT_EQ(a, now.end()) << "the game differs from the one before the load at " << (a - now.begin());
}

// The load scene "SCENE/loadgame.zel" with this start function.
void WriteLoadScene(const SaveGameFolder& f, std::vector<TzelCommand> start)
{
    SceneFile load;
    load.Title = "loadgame";
    load.Functions = {ScriptFunction("start", {})};
    load.Functions[0].Commands = std::move(start);
    f.Folder.Write("SCENE/loadgame.zel", SceneFileWrite(load));
}

// A game in the room, played a little once the player has control.
std::unique_ptr<SaveGameRecord> PlayingInRoom(const SaveGameFolder& f)
{
    auto game = f.InRoom();
    TickUntilPlaying(*game);
    PlayALittle(*game);
    return game;
}

// A quick save of the room as its start function leaves it.
void WriteQuickSaveOfTheRoom(const SaveGameFolder& f)
{
    auto played = f.InRoom();
    EXPECT_TRUE(SaveWriteGame(**played, "quick.save"));
}

} // namespace

// A game that had no location pack, no bank and no person pack (a title that loads none) comes back
// from a refused load without the failed save's: no voice line of its bank plays, and F2 writes the
// game as it was, though the failed save's bank has sequences the game before had not.
TEST(SaveLoad, TheGameBeforeComesBackWithoutPacksOrABankItHadNot)
{
    SaveGameFolder f;
    WriteRoomStartingWith(f, "bare.zel", {ScriptCommand(1, {}, {"hero"}), ScriptCommand(12, {3})});
    WriteDamagedSave(f, "quick.save");
    SaveGameRecord game;
    TzelScene& s = *game;
    MaterialLibraryClear(*s.Library2);
    s.PlayerMaterials = TzelMatLib{};
    SceneLoad(s, "bare.zel");
    TickUntilPlaying(game);
    const std::vector<uint8_t> before = GameNow(game);

    PressForATick(game, VK_F3);
    EXPECT_NE(s.ErrorMessage.find("Cannot load the saved game \"save/quick.save\""), std::string::npos) << s.ErrorMessage;
    EXPECT_EQ(s.ErrorMessage.find("brought back"), std::string::npos) << s.ErrorMessage;
    EXPECT_EQ(s.LastRestore, TRestoreEnd::RolledBack);
    EXPECT_EQ(s.SceneName.Str(), "bare.zel");
    for (const TzelMatLib* pack : {&s.PlayerMaterials, &s.ObjectMaterials}) {
        EXPECT_TRUE(pack->FileName.Empty()) << pack->FileName.Str();
        EXPECT_EQ(pack->BitmapCount(), 0);
    }
    EXPECT_TRUE(s.Library1->Materials.empty());
    EXPECT_TRUE(s.Library2->Materials.empty());
    EXPECT_TRUE(s.Sound.BankName.Empty()) << s.Sound.BankName.Str();
    EXPECT_EQ(s.Sound.SampleCount(), 0);
    EXPECT_EQ(s.Sound.SeqCount(), 0);
    ExpectTheGame(game, before);
}

// The menu a refused load from the load page comes back to is the menu as it was before the load,
// also when a start function that ran meanwhile set the menu up again (command 47) or opened it: in
// a game whose menu Esc opened, Esc on the main page closes it onto that game; on a title's menu it
// does not. The cursor shows, the menu music plays and the effect slots are paused until it closes.
TEST(SaveLoad, TheMenuARefusedLoadReturnsToIsTheMenuOfBefore)
{
    struct Case {
        const char* what;
        bool title;
    } cases[] = {{"the menu opened with Esc", false}, {"a title's menu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        f.Folder.Write("GFX/menu.vkp", SaveTestPack({{"m_bgr", ""}, {"m_but_02", ""}, {"sav03", ""}}));
        const std::vector<TzelCommand> setUp = {ScriptCommand(49, {0}, {"room.vkp"}), ScriptCommand(48, {}, {"room.bnk"}),
                                                  ScriptCommand(1, {}, {"hero"}), ScriptCommand(47), ScriptCommand(12, {3})};
        WriteRoomStartingWith(f, "setup.zel", setUp);
        std::vector<TzelCommand> title = setUp;
        title.push_back(ScriptCommand(31));
        title.push_back(ScriptCommand(33, {kMenuMainPage, -1}));
        WriteRoomStartingWith(f, "title.zel", title);
        WriteDamagedSave(f, "slot01.save", "setup.zel");

        SaveGameRecord game;
        TzelScene& s = *game;
        s.MenuMusicGroup = 0;
        s.MusicGroup = 1;
        SceneLoad(s, c.title ? "title.zel" : "setup.zel");
        SoundPlaySample(s.Sound, 0);
        if (c.title) {
            ASSERT_TRUE(s.MenuShown);
            SoundPauseSlots(s.Sound, true);
            MusicSelectGroup(s.Sound.Music, s.MenuMusicGroup);
        } else {
            TickUntilPlaying(game);
            EscKey(game);
            ASSERT_TRUE(s.MenuShown);
        }
        const bool cursorBefore = s.CursorWasVisible;
        EXPECT_EQ(cursorBefore, !c.title);
        const int32_t resumeBefore = s.Menu.ResumeAllowed;
        EXPECT_EQ(resumeBefore, c.title ? 0 : 1);
        ClickAt(game, 391, 199); // the load page
        SceneTick(s, 0.05f);
        ASSERT_EQ(s.MenuPage, kMenuLoadPage);
        ClickAt(game, 220, 190); // slot 1

        EXPECT_NE(s.ErrorMessage.find("\"save/slot01.save\""), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.LastRestore, TRestoreEnd::RolledBack);
        ASSERT_TRUE(s.MenuShown);
        EXPECT_EQ(s.MenuPage, kMenuLoadPage);
        EXPECT_EQ(s.Menu.ResumeAllowed, resumeBefore);
        EXPECT_TRUE(s.Cursor->Visible);
        EXPECT_EQ(s.CursorWasVisible, cursorBefore);
        EXPECT_TRUE(s.Menu.ButtonRoot->Visible);
        EXPECT_EQ(s.Sound.Music.CurrentGroup, s.MenuMusicGroup);
        ASSERT_EQ(s.Sound.Slots[0].SampleIndex, 0);
        EXPECT_EQ(game.Sound.At(s.Sound.Slots[0].Channel).Status, 2) << "the effect slot is paused";

        ClickAt(game, 138, 483); // back to the main page
        SceneTick(s, 0.05f);
        ASSERT_EQ(s.MenuPage, kMenuMainPage);
        EscKey(game);
        EXPECT_EQ(s.MenuShown, c.title);
        if (!c.title) {
            EXPECT_EQ(s.Cursor->Visible, cursorBefore);
            EXPECT_EQ(s.Sound.Music.CurrentGroup, s.MusicGroup);
            EXPECT_EQ(game.Sound.At(s.Sound.Slots[0].Channel).Status, 1);
        }
    }
}

// A load scene whose start function waits before it restores: the load is under way until its run
// has restored the save or ended without it, with the game before kept till then and brought back
// when the load fails. A load scene that restores nothing, at once or after its wait, is refused
// and the game before comes back.
TEST(SaveLoad, ALoadSceneThatWaitsLoadsAfterItsWait)
{
    struct Case {
        const char* what;
        std::vector<TzelCommand> loadScene;
        bool damaged;
        bool waits;
        const char* error; // empty: loaded
    } cases[] = {
        {"a wait, then the restore", {ScriptCommand(15, {1000}), ScriptCommand(34)}, false, true, ""},
        {"a wait, then a damaged save", {ScriptCommand(15, {1000}), ScriptCommand(34)}, true, true, "damaged"},
        {"a wait and no restore", {ScriptCommand(15, {1000}), ScriptCommand(19, {10, 1, 1})}, false, true,
         "the load scene did not restore it"},
        {"no restore", {ScriptCommand(19, {10, 1, 1})}, false, false, "the load scene did not restore it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        WriteLoadScene(f, c.loadScene);
        if (c.damaged) {
            WriteDamagedSave(f, "quick.save");
        } else {
            auto played = f.InRoom();
            PlayInRoom(*played);
            ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
        }
        auto game = PlayingInRoom(f);
        TzelScene& s = **game;
        const std::vector<uint8_t> before = GameNow(*game);

        PressForATick(*game, VK_F3);
        if (c.waits) {
            EXPECT_EQ(s.ErrorMessage, "");
            EXPECT_EQ(s.SceneName.Str(), "loadgame.zel");
            EXPECT_FALSE(s.LoadFallback.Save.empty()) << "the game before is kept";
            for (int i = 0; i < 200 && s.SceneName.Str() == "loadgame.zel"; ++i)
                SceneTick(s, 0.05f);
        }
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_FALSE(s.LoadUnderWay.Active);
        EXPECT_TRUE(s.LoadFallback.Save.empty());
        EXPECT_FALSE(s.Restoring);
        if (*c.error == 0) {
            EXPECT_EQ(s.ErrorMessage, "");
            EXPECT_EQ(s.LastRestore, TRestoreEnd::Restored);
            EXPECT_TRUE(s.Loaded);
            EXPECT_EQ(s.Vars[17], 99);
            EXPECT_EQ(s.LoadFileName, "quick.save");
            continue;
        }
        EXPECT_NE(s.ErrorMessage.find("\"save/quick.save\""), std::string::npos) << s.ErrorMessage;
        EXPECT_NE(s.ErrorMessage.find(c.error), std::string::npos) << s.ErrorMessage;
        EXPECT_FALSE(s.Loaded);
        EXPECT_TRUE(s.LoadFileName.empty());
        TickUntilPlaying(*game);
        ExpectTheGame(*game, before);
        EXPECT_TRUE(s.ControlOn);
    }
}

// A load scene that waits and then gives way to another scene whose start function waits as well
// (switching at once, or after a fade out while the load scene's run waits again): the load ends,
// unrestored, on the tick of the switch, and the game before comes back.
TEST(SaveLoad, ALoadEndsOnTheTickAnotherSceneTakesTheLoadScenesPlace)
{
    struct Case {
        const char* what;
        std::vector<TzelCommand> loadScene;
    } cases[] = {
        {"at once", {ScriptCommand(15, {1000}), ScriptCommand(50, {0, 1}, {"intro.zel"}), ScriptCommand(34)}},
        {"after a fade out",
         {ScriptCommand(15, {1000}), ScriptCommand(50, {0, 0}, {"intro.zel"}), ScriptCommand(15, {1000}),
          ScriptCommand(34)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        f.Folder.Write("SCENE/intro.zel", SceneFileWrite(SaveTestIntro()));
        WriteLoadScene(f, c.loadScene);
        WriteQuickSaveOfTheRoom(f);
        auto game = PlayingInRoom(f);
        TzelScene& s = **game;
        const std::vector<uint8_t> before = GameNow(*game);

        PressForATick(*game, VK_F3);
        ASSERT_TRUE(s.LoadUnderWay.Active);
        const uint32_t loadScene = s.SceneSerial;
        for (int i = 0; i < 200 && s.SceneSerial == loadScene; ++i)
            SceneTick(s, 0.05f);
        EXPECT_FALSE(s.LoadUnderWay.Active);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        EXPECT_NE(s.ErrorMessage.find("the load scene did not restore it"), std::string::npos) << s.ErrorMessage;
        TickUntilPlaying(*game);
        ExpectTheGame(*game, before);
    }
}

// New game chosen from the menu a waiting load scene opened ends the load: the new game runs, with
// no message and the menu closed. When the new game fails, the game the load replaced comes back.
TEST(SaveLoad, ANewGameFromTheMenuOfAWaitingLoadSceneEndsTheLoad)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a new game that fails" : "a new game");
        SaveGameFolder f;
        WriteRefusalScenes(f);
        f.Folder.Write("GFX/menu.vkp", SaveTestPack({{"m_bgr", ""}}));
        WriteLoadScene(f, {ScriptCommand(47), ScriptCommand(33, {kMenuMainPage, -1}), ScriptCommand(15, {1000}),
                           ScriptCommand(34)});
        WriteRoomStartingWith(f, "mov04.zel",
                              {ScriptCommand(18, {7, 1, 5}), ScriptCommand(48, {}, {fails ? "bad.bnk" : "room.bnk"})});
        WriteQuickSaveOfTheRoom(f);
        auto game = PlayingInRoom(f);
        TzelScene& s = **game;
        ScriptExecute(s, ScriptCommand(47), 0); // the menu pack, as the load scene loads it
        const std::vector<uint8_t> before = GameNow(*game);

        PressForATick(*game, VK_F3);
        ASSERT_TRUE(s.LoadUnderWay.Active);
        ASSERT_TRUE(s.MenuShown);
        ClickAt(*game, 384, 121); // New game
        for (int i = 0; i < 10; ++i)
            SceneTick(s, 0.05f);
        EXPECT_FALSE(s.LoadUnderWay.Active);
        EXPECT_TRUE(s.LoadFallback.Save.empty());
        if (!fails) {
            EXPECT_EQ(s.ErrorMessage, "");
            EXPECT_FALSE(s.MenuShown);
            EXPECT_EQ(s.SceneName.Str(), "mov04.zel");
            EXPECT_EQ(s.Vars[7], 5);
            continue;
        }
        EXPECT_NE(s.ErrorMessage.find("Cannot start a new game: sound bank"), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.ErrorMessage.find("Cannot load"), std::string::npos) << s.ErrorMessage;
        EXPECT_TRUE(s.MenuShown);
        EXPECT_EQ(s.SceneName.Str(), "room.zel");
        ExpectTheGame(*game, before);
    }
}

// A data file that neither the save nor the game before it can do without, and that cannot be
// read, ends the game as any such file met in play: the error escapes the tick (the shell shows it
// and ends with a failure) after the load's own message. Also a pack the game before did not load
// in its own scene, which the failed save's start function emptied trying to read it.
TEST(SaveLoad, AFileNeitherTheSaveNorTheGameBeforeCanReadEndsTheGame)
{
    const auto cutThePack = [](const SaveGameFolder& f) {
        std::filesystem::resize_file(f.Folder.Path / "GFX/room.vkp",
                                     std::filesystem::file_size(f.Folder.Path / "GFX/room.vkp") / 2);
    };
    struct Case {
        const char* what;
        std::function<void(const SaveGameFolder&)> spoil;
        bool damagedSave;
        bool hallLoadsThePack;
        const char* error;
    } cases[] = {
        {"the location pack cut in half", cutThePack, false, true, "graphics pack \"GFX/room.vkp\" is damaged"},
        {"the location pack, loaded before, cut in half", cutThePack, false, false,
         "graphics pack \"GFX/room.vkp\" is damaged"},
        {"the scene before gone", [](const SaveGameFolder& f) { std::filesystem::remove(f.Folder.Path / "SCENE/hall.zel"); },
         true, true, "\"SCENE/hall.zel\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        if (c.hallLoadsThePack)
            f.Folder.Write("SCENE/hall.zel", SceneFileWrite(SaveTestRoom()));
        else
            WriteRoomStartingWith(f, "hall.zel", {ScriptCommand(1, {}, {"hero"}), ScriptCommand(12, {3})});
        if (c.damagedSave) {
            WriteDamagedSave(f, "quick.save");
        } else {
            auto played = f.InRoom();
            ASSERT_TRUE(SaveWriteGame(**played, "quick.save"));
        }
        SaveGameRecord game;
        TzelScene& s = *game;
        SceneLoad(s, "room.zel"); // the location pack comes from here
        SceneLoad(s, "hall.zel");
        TickUntilPlaying(game);
        c.spoil(f);
        InputKeyEvent(game.Input, VK_F3, true);
        try {
            SceneTick(s, 0.05f);
            ADD_FAILURE() << "the game went on: " << s.ErrorMessage;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_NE(s.ErrorMessage.find("Cannot load the saved game \"save/quick.save\""), std::string::npos)
            << s.ErrorMessage;
        EXPECT_EQ(s.ErrorMessage.find("brought back"), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.LastRestore, TRestoreEnd::Lost);
        EXPECT_FALSE(s.Restoring);
        EXPECT_FALSE(s.LoadUnderWay.Active);
    }
}

// A rollback that cannot bring the game before back leaves neither game to go on with: the one that
// replaced it stopped part way. The game ends as on a data file that cannot be read: the error
// escapes the tick (the shell shows it after the refusal and ends with a failure). The game before
// was kept and no longer fits its scene, which gained an object since, or none was kept, the load
// scene having been entered without a load. Through F3, the restore of a timer's command 34, a new
// game from the menu, and the load scene's command 34.
TEST(SaveLoad, ARollBackThatCannotBringTheGameBackEndsTheGame)
{
    const auto afterATimer = [](int32_t function) {
        return [=](SaveGameRecord& game) {
            ScriptStartTimer(*game, function, true, 0.01f);
            SceneTick(*game, 0.05f);
        };
    };
    struct Case {
        const char* what;
        bool hallChanges;
        std::function<void(SaveGameRecord&)> act;
        const char* message;
        const char* error;
    } cases[] = {
        {"F3", true, [](SaveGameRecord& game) { PressForATick(game, VK_F3); }, "Cannot load the saved game \"save/quick.save\": it is damaged",
         "The game from before could not be brought back: it is damaged or does not fit its scene"},
        {"a timer's restore", true, afterATimer(4), "Cannot load the saved game \"save/quick.save\": it is damaged",
         "The game from before could not be brought back"},
        {"a new game",
         true,
         [](SaveGameRecord& game) {
             EscKey(game);
             ASSERT_TRUE(game->MenuShown);
             ClickAt(game, 384, 121); // New game
         },
         "Cannot start a new game: sound bank", "The game from before could not be brought back"},
        {"the load scene entered without a load", false, afterATimer(5),
         "Cannot load the saved game \"save/quick.save\": it is damaged", "There is no game from before to go back to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        WriteRefusalScenes(f);
        WriteDamagedSave(f, "quick.save");
        WriteRoomStartingWith(f, "mov04.zel", {ScriptCommand(48, {}, {"bad.bnk"})});
        SceneFile hall = SaveTestRoom();
        hall.Functions.push_back(ScriptFunction("restore", {ScriptCommand(34)}));
        hall.Functions.push_back(ScriptFunction("to the load scene", {ScriptCommand(50, {0, 1}, {"loadgame.zel"})}));
        f.Folder.Write("SCENE/hall.zel", SceneFileWrite(hall));
        SaveGameRecord game;
        TzelScene& s = *game;
        SceneLoad(s, "hall.zel");
        MenuPageInit(s.Menu, *s.MenuRoot);
        TickUntilPlaying(game);
        s.LoadFileName = "quick.save";
        if (c.hallChanges) {
            hall.Objects.push_back({1, "chair", 50, 1, 400, 20, 20, "lamp", {}});
            f.Folder.Write("SCENE/hall.zel", SceneFileWrite(hall));
        }
        try {
            c.act(game);
            ADD_FAILURE() << "the game went on: " << s.ErrorMessage;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_NE(s.ErrorMessage.find(c.message), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.LastRestore, TRestoreEnd::Lost);
        EXPECT_FALSE(s.Restoring);
        EXPECT_FALSE(s.LoadUnderWay.Active);
        EXPECT_TRUE(s.LoadFallback.Save.empty());
    }
}

namespace {

// What a scene function of the room loaded during play, away from what the room's start function
// loads: a bank, the location pack (with the lamp lit from it) or the person pack.
struct LoadedInPlay {
    const char* what;
    std::vector<TzelCommand> commands;
};

std::vector<LoadedInPlay> FilesLoadedInPlay()
{
    return {
        {"a bank of three sequences", {ScriptCommand(48, {}, {"three.bnk"})}},
        {"a bank of as many sequences", {ScriptCommand(48, {}, {"two.bnk"})}},
        {"the location pack", {ScriptCommand(49, {0}, {"room2.vkp"}), ScriptCommand(54, {}, {"lamp", "lamp_lit"})}},
        {"the person pack", {ScriptCommand(49, {1}, {"person2.vkp"})}},
        {"all three",
         {ScriptCommand(48, {}, {"three.bnk"}), ScriptCommand(49, {0}, {"room2.vkp"}),
          ScriptCommand(54, {}, {"lamp", "lamp_lit"}), ScriptCommand(49, {1}, {"person2.vkp"})}},
    };
}

// The other banks and packs a scene function of the room loads; the room's start function loads
// the person pack as well.
void WriteFilesLoadedInPlay(const SaveGameFolder& f)
{
    std::vector<TzelCommand> start = SaveTestRoom().Functions[0].Commands;
    start.insert(start.begin(), ScriptCommand(49, {1}, {"person.vkp"}));
    WriteRoomStartingWith(f, "room.zel", start);
    f.Folder.Write("SFX/three.bnk", WriteSoundBank({{"drip", true, "drip.ogg", 0}},
                                                   {{"one", false, {0, 0}}, {"two", false, {0, 0, 0}}, {"three", true, {0}}}));
    f.Folder.Write("SFX/two.bnk", WriteSoundBank({{"drip", true, "drip.ogg", 0}}, {{"ask", false, {0, 0}}, {"tell", false, {0}}}));
    f.Folder.Write("GFX/room2.vkp",
                   SaveTestPack({{"lamp_lit", ""}, {"door_a", "door_b"}, {"door_b", "door_a"}, {"lamp", ""}}));
    f.Folder.Write("GFX/person2.vkp", SaveTestPack({{"p_walk", "p_stand"}, {"p_stand", ""}, {"p_sit", ""}}));
}

// The files a game has loaded: its person pack, location pack and bank, and the entries and
// sequence counts they hold.
std::string FilesOf(const TzelScene& s)
{
    return s.PlayerMaterials.FileName.Str() + " " + std::to_string(s.Library2->Materials.size()) + ", " +
           s.ObjectMaterials.FileName.Str() + " " + std::to_string(s.Library1->Materials.size()) + ", " +
           s.Sound.BankName.Str() + " " + std::to_string(s.Sound.SeqCount());
}

} // namespace

// A save made after a scene function loaded another bank or pack comes back with them, not with
// what the saved scene's start function loads: the positions of the bank's sequences, the lamp lit
// from the other pack, and a save made at once is the save restored.
TEST(SaveRestore, BanksAndPacksLoadedInPlayComeBack)
{
    for (const LoadedInPlay& c : FilesLoadedInPlay()) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        WriteFilesLoadedInPlay(f);
        auto played = f.InRoom();
        TzelScene& p = **played;
        for (const TzelCommand& command : c.commands)
            ScriptExecute(p, command, 0);
        SoundSeqPlayNext(p.Sound, p.Sound.SeqCount() - 1);
        const std::string files = FilesOf(p);
        const std::string lamp = p.Objects[2].Sprite->MaterialName;
        const std::vector<uint8_t> bytes = GameNow(*played);

        auto game = f.InRoom();
        TzelScene& s = **game;
        Stream file{std::vector<uint8_t>(bytes)};
        EXPECT_TRUE(SaveRestoreFromStream(s, file, "x.save")) << s.ErrorMessage;
        EXPECT_EQ(FilesOf(s), files);
        EXPECT_EQ(s.Objects[2].Sprite->MaterialName, lamp);
        EXPECT_NE(MaterialLibraryFind(*s.Library1, lamp), nullptr);
        EXPECT_EQ(s.Sound.Seqs.back().Position, 1);
        // All but the picture number, which the start function sets, and the caption.
        const std::vector<uint8_t> again = GameNow(*game);
        const auto [a, b] = std::mismatch(again.begin() + 55, again.end(), bytes.begin() + 55, bytes.end());
        EXPECT_TRUE(a == again.end() && b == bytes.end())
            << "the restored game differs from the save at " << (a - again.begin());
    }
}

// The game a refused load replaces had loaded another bank or pack in play: it comes back with
// them, as it was.
TEST(SaveLoad, TheGameBeforeComesBackWithTheBanksAndPacksItLoadedInPlay)
{
    for (const LoadedInPlay& c : FilesLoadedInPlay()) {
        SCOPED_TRACE(c.what);
        SaveGameFolder f;
        WriteFilesLoadedInPlay(f);
        WriteDamagedSave(f, "quick.save");
        auto game = PlayingInRoom(f);
        TzelScene& s = **game;
        for (const TzelCommand& command : c.commands)
            ScriptExecute(s, command, 0);
        const std::string files = FilesOf(s);
        const std::vector<uint8_t> before = GameNow(*game);

        PressForATick(*game, VK_F3);
        EXPECT_NE(s.ErrorMessage.find("\"save/quick.save\": it is damaged"), std::string::npos) << s.ErrorMessage;
        EXPECT_EQ(s.LastRestore, TRestoreEnd::RolledBack);
        EXPECT_EQ(FilesOf(s), files);
        TickUntilPlaying(*game);
        ExpectTheGame(*game, before);
    }
}
