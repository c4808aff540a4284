// The quick save and quick load of the real program under a virtual X server, in the sample
// courtyard.
#include "tests/e2e/e2e_harness.h"
#include "tools/formats/scene.h"
#include "tools/formats/sketch.h"
#include "tools/formats/sound.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes the sample game into the game's folder, starts it and walks into the courtyard. F2 saves
// only while the player has control and no fade runs: a fresh quick save naming the start scene
// says its way into the courtyard can be clicked (again, when a voice line held the click back),
// none says the switch is under way, and one naming the courtyard says it is done. Gives the scene
// the last quick save names, the courtyard once the player has control there.
std::string StartInTheCourtyard(E2EGame& game)
{
    if (!E2EStartSampleGame(game, E2EReady::Window))
        return {};
    std::string scene;
    for (E2EWait wait(game); scene != "court.zel" && wait.On();) {
        scene = E2EQuickSaveScene(game);
        if (scene == "init.zel")
            game.Click(20, 450);
    }
    return scene;
}

// The picture a screenshot of the game shows, saved under name.
TImage ScreenshotOf(E2EGame& game, const std::string& name)
{
    EXPECT_TRUE(game.Screenshot(name));
    return E2EReadBmp32(E2EReadBytes(game.Folder() / name));
}

// The chest: the player walks there and opens it, away from what the screen showed.
bool OpenTheChest(E2EGame& game, const TImage& shown)
{
    game.Click(300, 470);
    return game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, shown) > 1000; },
                              "the player on the way to the chest");
}

// The courtyard was saved as the screen showed it (saved); the player opens the chest and F3 loads:
// the screen shows the courtyard as it was at the save, pixel for pixel, and nothing was refused.
void ExpectF3ToBringBackTheCourtyard(E2EGame& game, const TImage& saved)
{
    EXPECT_TRUE(OpenTheChest(game, saved));
    game.MoveMouse(700, 100);
    game.Key("F3");
    // A restore shows the overlay frame's bars, which the sample's scenes show from their start: the
    // whole screen is as it was at the save.
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, saved) == 0; },
                                   "the courtyard as it was saved"));
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
    EXPECT_EQ(game.Close(), 0);
}

void WriteGameFile(E2EGame& game, const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream(game.Folder() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The sample's start scene "init.zel" replaced by one of a backdrop from the courtyard's pack over
// the whole screen, with these functions.
void WriteBackdropStartScene(E2EGame& game, std::vector<TzelFunction> functions)
{
    SceneFile start;
    start.Title = "init";
    start.Objects = {{0, "backdrop", 400, 1, 300, 800, 600, "court_back", {}}};
    start.Functions = std::move(functions);
    WriteGameFile(game, "SCENE/init.zel", SceneFileWrite(start));
}

// A sketch file of one picture from the courtyard's pack that grows in for a second and holds for
// holdMs, then loads followUp (nothing when empty).
void WriteOneSketch(E2EGame& game, const std::string& name, int32_t holdMs, const std::string& followUp)
{
    TSketchRecord sketch;
    sketch.MaterialName = "sketch_1";
    sketch.BaseWidth = 256;
    sketch.BaseHeight = 192;
    sketch.HoldMs = holdMs;
    WriteGameFile(game, "SKETCHES/" + name, WriteSketchFile({sketch}, followUp));
}

// The quick save made to name another scene and cut to 3000 bytes, inside the objects of any
// scene: its load is refused after the running game was cleared and that scene's start function ran.
// False when there was no quick save of more than 3000 bytes.
bool RenameAndCutTheQuickSave(E2EGame& game, const std::string& scene)
{
    std::vector<uint8_t> bytes = E2EReadBytes(game.Folder() / "save" / "quick.save");
    if (bytes.size() <= 3000)
        return false;
    bytes.resize(3000);
    bytes[329] = uint8_t(scene.size());
    std::copy(scene.begin(), scene.end(), bytes.begin() + 330);
    WriteGameFile(game, "save/quick.save", bytes);
    return true;
}

constexpr const char* kQuickSaveRefused =
    "Cannot load the saved game \"save/quick.save\": it is damaged or does not fit its scene";

// From the menu's main page: Load, then slot 1, which is found damaged after the running game was
// cleared; back on the load page, which is built again in the tick after the refusal (the click
// returns after it). False when the load page never showed.
bool LoadTheDamagedSlot1(E2EGame& game)
{
    const TImage mainPage = game.GrabScreen();
    game.Click(391, 199); // Load
    if (!game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, mainPage) > 1000; }, "the load page"))
        return false;
    game.Click(220, 190); // slot 1
    EXPECT_TRUE(game.WaitForLog("Cannot load the saved game \"save/slot01.save\": it is damaged"));
    return true;
}

} // namespace

// F2 saves, the player walks to the chest and opens it, F3 loads, and the screen shows the courtyard
// as it was at the save.
TEST(GameE2E, QuickLoadBringsBackTheQuickSave)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const TImage saved = ScreenshotOf(game, "screen_0000.bmp");
    ASSERT_EQ(saved.Width, 800);
    ExpectF3ToBringBackTheCourtyard(game, saved);
}

// A quick save damaged after its header, loaded with F3 in the sample courtyard with the chest
// opened: the box, then the courtyard as it was, pixel for pixel, not as its start function makes
// it; the player has control (F2 saves the courtyard again) and Esc opens the menu.
TEST(GameE2E, ADamagedQuickSaveIsRefusedAndTheGameStaysAsItWas)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    // The player walks to the chest and opens it, away from where the courtyard's start function
    // puts the player.
    ASSERT_TRUE(OpenTheChest(game, ScreenshotOf(game, "screen_0000.bmp")));
    ASSERT_EQ(E2EWaitForControl(game), "court.zel");
    const TImage before = ScreenshotOf(game, "screen_0001.bmp");
    ASSERT_EQ(before.Width, 800);

    const std::filesystem::path quick = game.Folder() / "save" / "quick.save";
    std::filesystem::resize_file(quick, 1000);
    game.Key("F3");
    EXPECT_TRUE(game.WaitForLog("Cannot load the saved game"));
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) == 0; },
                                   "the courtyard as it was before the load"));
    EXPECT_EQ(E2EWaitForControl(game), "court.zel");
    game.Key("Escape");
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) > 10000; },
                                   "the menu"));
    EXPECT_EQ(game.Close(), 0);
}

// A slot cut short, a save of the start scene, loaded from the load page of the menu Esc opened
// there: the box and the load page again; Back and Esc then close the menu onto the start scene,
// where the player has control.
TEST(GameE2E, AfterASlotRefusedOnTheLoadPageEscClosesTheMenuOntoTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control)); // a quick save of the start scene
    const std::filesystem::path slot = game.Folder() / "save" / "slot01.save";
    std::filesystem::copy_file(game.Folder() / "save" / "quick.save", slot,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(slot, 3000);
    const TImage scene = game.GrabScreen();

    game.Key("Escape");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, scene) > 10000; }, "the menu"));
    ASSERT_TRUE(LoadTheDamagedSlot1(game));
    game.Click(138, 483); // Back; the main page is built in the tick after the click
    game.Key("Escape");
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    EXPECT_EQ(game.Close(), 0);
}

// A title: the start scene hides the cursor and opens the menu that only New game, Load or Quit
// leave. A slot cut short, loaded from its load page, is refused after the title was cleared: the
// load page comes back with the cursor drawn where the mouse goes, as before the load.
TEST(GameE2E, AfterASlotRefusedOnATitlesLoadPageTheCursorShows)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    WriteBackdropStartScene(game, {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}), ScriptCommand(47),
                                                            ScriptCommand(31), ScriptCommand(33, {1, -1})})});
    // A save of the title without packs or bank, cut short after its header.
    Stream slot;
    slot.WriteInt32(1);
    slot.WriteString<50>("title");
    for (int k = 0; k < 3; ++k)
        slot.WriteString<50>("");
    slot.WriteString<120>("");
    slot.WriteString<120>("init.zel");
    std::vector<uint8_t> bytes = slot.TakeBytes();
    bytes.resize(bytes.size() + 100);
    WriteGameFile(game, "save/slot01.save", bytes);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForPicture()); // the title's menu
    ASSERT_TRUE(LoadTheDamagedSlot1(game));
    // The mouse moves over an empty corner of the load page, and the cursor with it.
    game.MoveMouse(700, 520);
    const TImage before = game.GrabScreen();
    game.MoveMouse(640, 470);
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) > 100; },
                                   "the cursor where the mouse went"));
    EXPECT_EQ(game.Close(), 0);
}

// A quick save of the start scene, cut short and renamed to a second scene whose start function
// shows the overlay frame and plays a sketch sequence in it, after which the courtyard would load.
// F3 is refused there, and the player has control of the start scene as it was, without the frame.
// Nothing of the second scene plays on: the space bar's binding in the start scene works, and its
// timer hides the backdrop three seconds of play later, after the sequence would have ended; the
// player is still in the start scene.
TEST(GameE2E, ARefusedLoadLeavesNoSketchOfItsScenePlaying)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    WriteBackdropStartScene(game, {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}),
                                                            ScriptCommand(20, {5}, {"later"})}),
                                   ScriptFunction("later", {ScriptCommand(17, {3000, 1}, {"hide"})}),
                                   ScriptFunction("hide", {ScriptCommand(53, {}, {"backdrop"})})});
    SceneFile second;
    second.Title = "second";
    second.Functions = {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}), ScriptCommand(38, {15, 1}),
                                                 ScriptCommand(38, {5, 0}, {"refused.skt"})})};
    WriteGameFile(game, "SCENE/second.zel", SceneFileWrite(second));
    WriteOneSketch(game, "refused.skt", 500, "court.zel");
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    const TImage before = game.GrabScreen();
    ASSERT_EQ(before.Width, 800);

    ASSERT_TRUE(RenameAndCutTheQuickSave(game, "second.zel"));
    game.Key("F3");
    ASSERT_TRUE(game.WaitForLog(kQuickSaveRefused));
    // F2 saves once the fade-in after the refusal has ended and no overlay holds the screen.
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) == 0; },
                                   "the start scene as it was before the load"));
    // With the backdrop hidden nothing is drawn below the cursor's rows: no frame, no sketch.
    game.Key("space");
    TImage black = before;
    std::fill(black.Rgba.begin(), black.Rgba.end(), uint8_t(0));
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, black, 150) == 0; },
                                   "the backdrop hidden by the timer the space bar started, and nothing else"));
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    EXPECT_EQ(game.Close(), 0);
}

// An intro: the start scene's start function shows the overlay frame, plays a sketch in it and then
// hides the frame. After it, F2; that quick save cut to 3000 bytes; F3. The load is refused, and
// the start scene's start function, run again as at every restore of that save, plays the intro
// again: the player sees the frame's page and the sketch in it, not a still scene that takes no
// keys, and once the sketch has ended F2 saves again.
TEST(GameE2E, ARefusedLoadShowsTheIntroItsGameStartsAgain)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    WriteBackdropStartScene(game, {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}),
                                                            ScriptCommand(38, {15, 1}),
                                                            ScriptCommand(38, {5, 0}, {"intro.skt"}),
                                                            ScriptCommand(38, {15, 0})})});
    WriteOneSketch(game, "intro.skt", 1500, ""); // no scene follows
    ASSERT_TRUE(game.Start());
    // The frame's page, and the sketch's red.
    const auto pixels = [](const TImage& s, uint8_t r, uint8_t g, uint8_t b) {
        size_t n = 0;
        for (size_t i = 0; i + 2 < s.Rgba.size(); i += 4)
            n += s.Rgba[i] == r && s.Rgba[i + 1] == g && s.Rgba[i + 2] == b;
        return n;
    };
    const auto introShown = [&](const TImage& s) {
        return pixels(s, 58, 50, 44) > 100000 && pixels(s, 190, 50, 40) > 500;
    };
    ASSERT_TRUE(game.WaitForScreen(introShown, "the intro at the start"));
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return pixels(s, 58, 50, 44) == 0; }, "the frame hidden"));

    const std::filesystem::path quick = game.Folder() / "save" / "quick.save";
    ASSERT_GT(std::filesystem::file_size(quick), 3000u);
    std::filesystem::resize_file(quick, 3000);
    game.Key("F3");
    ASSERT_TRUE(game.WaitForLog(kQuickSaveRefused));
    // The fade-in after the refusal (a second), the slide (half a second), the sketch growing in: well
    // within 20 s of the game's time, which is 400 frames at most.
    EXPECT_TRUE(game.ShowsWithinFrames(introShown, 400)) << "the intro did not show again";
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    EXPECT_EQ(game.Close(), 0);
}

namespace {

// The sound the game mixed, as the sound library's wave writer puts it in a file while the game
// runs: 16-bit samples after the file's header.
struct MixFile {
    std::filesystem::path Path;
    int32_t BytesPerSecond = 0;
    size_t DataStart = 0;

    // Reads the format once the writer has put the header there; false until then.
    bool ReadFormat()
    {
        const std::vector<uint8_t> bytes = E2EReadBytes(Path);
        const auto u32 = [&](size_t at) {
            return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
        };
        for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4)) {
            if (std::equal(bytes.begin() + long(at), bytes.begin() + long(at) + 4, "fmt ") && at + 24 <= bytes.size()) {
                if (bytes[at + 22] != 16)
                    return false;
                BytesPerSecond = int32_t(u32(at + 16));
            } else if (std::equal(bytes.begin() + long(at), bytes.begin() + long(at) + 4, "data")) {
                DataStart = at + 8;
                return BytesPerSecond > 0;
            }
        }
        return false;
    }
    // Bytes of sound written so far.
    size_t Written() const
    {
        const size_t size = std::filesystem::exists(Path) ? std::filesystem::file_size(Path) : 0;
        return size > DataStart ? size - DataStart : 0;
    }
    size_t Bytes(double seconds) const { return size_t(seconds * BytesPerSecond) & ~size_t(3); }
    // Whether most samples from byte from to byte to of the sound are heard (above the dither of
    // silence).
    bool Heard(size_t from, size_t to) const
    {
        const std::vector<uint8_t> bytes = E2EReadBytes(Path);
        size_t loud = 0, all = 0;
        // From the start of a frame of samples: the size read may have ended inside one.
        for (size_t at = DataStart + (from & ~size_t(3)); at + 1 < bytes.size() && at < DataStart + to; at += 2, ++all)
            loud += std::abs(int16_t(bytes[at] | bytes[at + 1] << 8)) > 300;
        return all > 0 && loud * 2 > all;
    }
};

// Waits, in frames of the game, until the mix has grown by that many seconds of sound past from.
bool AwaitMix(E2EGame& game, const MixFile& mix, size_t from, double seconds)
{
    for (int i = 0; i < 600 && mix.Written() < from + mix.Bytes(seconds); ++i)
        if (!game.AwaitFrames(5))
            return false;
    return mix.Written() >= from + mix.Bytes(seconds);
}

} // namespace

// The playlist plays in the start scene (the space bar loads it and turns it on, and the music
// timer starts a track of 40 s); a quick save renamed to a scene whose start function stops the
// playlist, cut to 3000 bytes; F3. The load is refused after that scene stopped the track, and the
// track plays again at once: the sound the game mixed half a second to a second after the refusal
// is the track's, not the silence that lasted until the music timer fired again, 50 s after the
// track had begun.
TEST(GameE2E, ARefusedLoadPlaysAgainAtOnceTheMusicThatPlayedBeforeIt)
{
    E2E_REQUIRE_TOOLS();
    // The sound library's settings in the game's folder, its working folder: the mix, as 16-bit
    // stereo samples, goes to a file there.
    E2EOptions options;
    options.Environment = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=alsoft.conf"};
    E2EGame game(options);
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    MixFile mix{game.Folder() / "mix.wav"};
    std::ofstream(game.Folder() / "alsoft.conf")
        << "[general]\nsample-type=int16\nchannels=stereo\n[wave]\nfile=" << mix.Path.string() << "\n";
    std::filesystem::create_directories(game.Folder() / "zelSound" / "music");
    const std::vector<uint8_t> track = WriteWav(MakeTone(40000, 200, 0.9f, 8000), 1, 8000);
    for (int32_t i = 0; i < 7; ++i)
        WriteGameFile(game, "zelSound/music/_back_0" + std::to_string(i + 1) + ".wav", track);
    WriteBackdropStartScene(game, {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}),
                                                            ScriptCommand(20, {5}, {"music"})}),
                                   ScriptFunction("music", {ScriptCommand(35)})});
    SceneFile stop;
    stop.Title = "stop";
    stop.Functions = {ScriptFunction("start", {ScriptCommand(37)})};
    WriteGameFile(game, "SCENE/stop.zel", SceneFileWrite(stop));
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    ASSERT_TRUE(mix.ReadFormat()) << "the sound library wrote no mix";

    // The music timer starts a track within 5 s of the space bar.
    game.Key("space");
    bool playing = false;
    for (int i = 0; i < 600 && !playing; ++i) {
        ASSERT_TRUE(game.AwaitFrames(5));
        const size_t written = mix.Written();
        playing = written > mix.Bytes(0.25) && mix.Heard(written - mix.Bytes(0.25), written);
    }
    ASSERT_TRUE(playing) << "the playlist never played";

    ASSERT_TRUE(RenameAndCutTheQuickSave(game, "stop.zel"));
    game.Key("F3");
    ASSERT_TRUE(game.WaitForLog(kQuickSaveRefused));
    const size_t refused = mix.Written();
    ASSERT_TRUE(AwaitMix(game, mix, refused, 1.0));
    EXPECT_TRUE(mix.Heard(refused + mix.Bytes(0.5), refused + mix.Bytes(1.0))) << "silence after the refused load";
    EXPECT_EQ(game.Close(), 0);
}

// A load scene whose start function waits a second before it restores: F3 in the courtyard with
// the chest opened shows the courtyard as it was saved once the wait is over.
TEST(GameE2E, ALoadSceneThatWaitsLoadsTheQuickSaveAfterItsWait)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const TImage saved = ScreenshotOf(game, "screen_0000.bmp");
    ASSERT_EQ(saved.Width, 800);
    SceneFile load;
    load.Title = "loadgame";
    load.Functions = {ScriptFunction("start", {ScriptCommand(15, {1000}), ScriptCommand(34)})};
    WriteGameFile(game, "SCENE/loadgame.zel", SceneFileWrite(load));
    ExpectF3ToBringBackTheCourtyard(game, saved);
}

// The courtyard's pack cut in half, then F3 of a good save of the courtyard: the save cannot be
// entered, nor can the courtyard the player was in be brought back. The game ends with the box
// and a failure, as on any data file it meets in play and cannot read.
TEST(GameE2E, APackNeitherTheSaveNorTheGameBeforeCanReadEndsTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const std::filesystem::path pack = game.Folder() / "GFX" / "court.vkp";
    std::filesystem::resize_file(pack, std::filesystem::file_size(pack) / 2);
    game.Key("F3");
    EXPECT_EQ(game.WaitForExit(), 1);
    EXPECT_NE(game.Log().find("graphics pack \"GFX/court.vkp\" is damaged"), std::string::npos) << game.Log();
}

// A world whose data holds texts longer than their fields, on the three routes by which such a
// text reaches every save: the start scene's function "keep", made global and copied into close-up
// view 0, has an unused text argument whose length byte is 40 (a field of 30), and the bank's
// sequence "talk" a name whose length byte is 40 (a field of 32). F2 then F3 loads the quick save
// without a box: the scene is entered from the save, where its start function sets save picture 7.
TEST(GameE2E, AQuickSaveOfDataWithTextsLongerThanTheirFieldsLoads)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    TzelFunction keep = ScriptFunction("keep", {ScriptCommand(19, {2, 1, 1}, {"", "unused"})});
    keep.Commands[0].S[1].Length = 40;
    SceneFile world;
    world.Title = "init";
    world.Objects = {{0, "backdrop", 400, 1, 300, 800, 600, "court_back", {}}};
    world.Functions = {ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}),
                                                ScriptCommand(48, {}, {"kit.bank"}),
                                                ScriptCommand(16, {2}, {"keep"}),
                                                ScriptCommand(38, {6}),
                                                ScriptCommand(38, {8, 0}, {"keep"}),
                                                ScriptCommand(12, {3}),
                                                ScriptCommand(114),
                                                ScriptCommand(12, {7})}),
                       keep};
    WriteGameFile(game, "SCENE/init.zel", SceneFileWrite(world));
    std::vector<uint8_t> bank = WriteSoundBank({{"drip", true, "drip.ogg", 0}}, {{"talk", false, {0}}});
    bank[12 + 71 + 4] = 40; // the sequence's name, behind the one sample and the sequence count
    WriteGameFile(game, "SFX/kit.bank", bank);
    ASSERT_TRUE(game.Start());

    const std::filesystem::path quick = game.Folder() / "save" / "quick.save";
    const auto savedPicture = [&] {
        const std::vector<uint8_t> bytes = E2EReadBytes(quick);
        return bytes.size() < 4 ? -1 : int32_t(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
    };
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    ASSERT_EQ(savedPicture(), 3);
    // F3, then F2 once the load had its time: F2 takes the quick save away before it presses the
    // key, so a load that had not begun yet is asked for again.
    int32_t picture = 3;
    for (E2EWait wait(game); picture != 7 && wait.On();) {
        game.Key("F3");
        if (E2EWaitForControl(game) == "init.zel")
            picture = savedPicture();
    }
    EXPECT_EQ(picture, 7);
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
    EXPECT_EQ(game.Close(), 0);
}

// A start scene whose backdrop comes from the courtyard's pack and whose start function loads the
// sample bank (one sequence); a second later a timer's function loads a green pack in its place,
// shows the backdrop from it again and loads a bank of three sequences. F2, the space bar hides the
// backdrop, then F3: the save comes back with the green pack and the bank of three, pixel for pixel
// as it was saved, though the start function of its scene loads the others.
TEST(GameE2E, ASaveComesBackWithThePackAndTheBankAScriptLoadedInPlay)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    WriteBackdropStartScene(
        game, {
                  // The overlay frame's bars shown, as a restore shows them.
                  ScriptFunction("start", {ScriptCommand(49, {0}, {"court.vkp"}), ScriptCommand(48, {}, {"start.bnk"}),
                                           ScriptCommand(38, {15, 1}), ScriptCommand(17, {1000, 1}, {"change"}),
                                           ScriptCommand(20, {5}, {"hide"})}),
                  ScriptFunction("change", {ScriptCommand(49, {0}, {"green.vkp"}),
                                            ScriptCommand(54, {}, {"backdrop", "court_back"}),
                                            ScriptCommand(48, {}, {"three.bnk"})}),
                  ScriptFunction("hide", {ScriptCommand(53, {}, {"backdrop"})}),
              });
    TImage green;
    green.Width = green.Height = 256;
    for (int i = 0; i < green.Width * green.Height; ++i)
        green.Rgba.insert(green.Rgba.end(), {20, 200, 40, 255});
    TVkpFile pack;
    pack.PackName = "green";
    pack.Bitmaps.push_back({VkpEncodeBmp(green, 24), VkpDefaultSettings("court_back")});
    WriteGameFile(game, "GFX/green.vkp", VkpWrite(pack));
    WriteGameFile(game, "SFX/three.bnk",
                  WriteSoundBank({{"door", false, "door.ogg", 0}},
                                 {{"one", false, {0}}, {"two", false, {0}}, {"three", false, {0}}}));
    ASSERT_TRUE(game.Start());
    const auto greenShown = [](const TImage& s) {
        const uint8_t* centre = &s.Rgba[size_t(300 * s.Width + 400) * 4];
        return s.Width == 800 && centre[1] > 120 && centre[0] < 80 && centre[2] < 80;
    };
    ASSERT_TRUE(game.WaitForScreen(greenShown, "the backdrop from the green pack"));
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    const std::vector<uint8_t> quick = E2EReadBytes(game.Folder() / "save" / "quick.save");
    ASSERT_GE(quick.size(), 450u);
    EXPECT_EQ(std::string(quick.begin() + 107, quick.begin() + 107 + quick[106]), "GFX\\green.vkp");
    EXPECT_EQ(std::string(quick.begin() + 158, quick.begin() + 158 + quick[157]), "SFX\\three.bnk");
    const TImage saved = game.GrabScreen();
    game.Key("space");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return !greenShown(s); }, "the backdrop hidden"));

    game.Key("F3");
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, saved) == 0; },
                                   "the green backdrop as it was saved"));
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
    EXPECT_EQ(game.Close(), 0);
}
