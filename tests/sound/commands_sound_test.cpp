/*
 * Tests of the scene's script commands for sound, music, subtitles, packs, video and scene
 * switching, run against a fake sound library and a temporary game folder. The fixture writes a
 * font width file, builds the subtitle texts, hooks the fake library into the scene's sound state,
 * and loads a bank with two samples and one sequence. Run fills a command's nine integer arguments
 * and first string, then calls the handler for that opcode from the command table. Tests check the
 * scene fields and the fake's channels and stopped samples that each command leaves behind.
 */
#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/objects.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/subtitles.h"
#include "tests/engine/scene_fixture.h"
#include "tests/engine/script_fixture.h"
#include "game/engine/zelScene/files.h"
#include "game/platform/files.h"
#include "tools/formats/font.h"
#include "tools/formats/sample.h"
#include "tools/formats/scene.h"
#include "tools/formats/sound.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Members are built in declaration order, and scene binds to the fixture's scene, so it must come
// after fixture.
struct CommandFixture : ::testing::Test {
    TGameFolder folder;
    TFakeSoundLibrary lib;
    SceneFixture fixture;
    TzelScene& scene = fixture.S();

    CommandFixture()
    {
        folder.Write("fnt1.dat", FontWidthFile(FontMakeSheet(512)));
        SubtitleCreateTexts(scene, fixture.Root);
        scene.Sound.Library = &lib;
        SoundInit(scene.Sound);
        // Comment 3 is the text for "hello", whose last bank field is 3; "bang" has 0, and no
        // subtitle shows for it.
        scene.Sound.Comments[3].Set("Hello there");
        // The fake reports 2500 ms for hello.ogg, which becomes the 2.5 s wait.
        lib.LengthMs["SFX\\OGG\\hello.ogg"] = 2500;
        folder.Write("SFX\\voice.bnk",
                     WriteSoundBank({{"hello", false, "hello.ogg", 3}, {"bang", false, "bang.ogg", 0}},
                                    {{"talk", false, {0, 1}}}));
        SoundLoadBank(scene.Sound, "SFX\\voice.bnk");
    }

    void Run(int32_t opcode, std::vector<int32_t> a, std::string_view s1 = {})
    {
        TzelCommand c;
        c.Opcode = opcode;
        // Padded or cut to the nine argument slots; missing arguments are 0.
        a.resize(9);
        std::copy(a.begin(), a.end(), c.A.begin());
        c.S[0].Set(s1);
        const TCommandProc proc = CommandTableGet()[size_t(opcode)];
        // ASSERT_NE returns from Run only, which is why Run returns void; the calling test goes on
        // after the failure.
        ASSERT_NE(proc, nullptr);
        proc(scene, c, 0);
    }
};

TEST_F(CommandFixture, SampleWithWaitShowsItsSubtitle)
{
    // Opcode 25 with A1 = 0 plays a sample by name; A5 = 1 waits for its length.
    Run(25, {0, 0, 0, 0, 1}, "hello");
    EXPECT_FLOAT_EQ(scene.Wait, 2.5f);
    EXPECT_EQ(HudStringGetText(*scene.SubtitleText), "Hello there");
    EXPECT_TRUE(SceneNodeShown(*scene.SubtitleText->Node));
    EXPECT_EQ(scene.SubtitleText->Node->X, 400);
    EXPECT_EQ(scene.SubtitleText->Node->Y, 450);
    EXPECT_TRUE(scene.SubtitleShown);
    // The subtitle keeps the sample's handle, which is what lets SubtitleHide stop the voice.
    EXPECT_EQ(scene.SubtitleSample, scene.Sound.Samples[0].Handle);
    EXPECT_TRUE(scene.SubPanel->Visible);
    EXPECT_EQ(lib.Playing(), 1);
    EXPECT_FALSE(scene.IdleAfterWait);

    // Closing the line stops its voice and ends the wait.
    SubtitleHide(scene);
    EXPECT_EQ(lib.Playing(), 0);
    EXPECT_EQ(HudStringGetText(*scene.SubtitleText), "");
    EXPECT_FALSE(scene.SubPanel->Visible);
    EXPECT_FALSE(scene.SubtitleShown);
    EXPECT_EQ(scene.Wait, -1);
}

// The end-of-tick step closes a line at the end of the first tick whose wait is over; while a
// close-up view holds the screen the line stays.
TEST_F(CommandFixture, ALineClosesAtTheEndOfTheFirstTickWithoutAWait)
{
    Run(25, {0, 0, 0, 0, 1}, "hello");
    ASSERT_TRUE(scene.SubtitleShown);
    int ticks = 0;
    // Capped at 100 ticks so a wait that never runs out fails the count instead of looping
    // forever.
    for (; scene.Wait > 0 && ticks < 100; ++ticks) {
        EXPECT_TRUE(scene.SubtitleShown) << "tick " << ticks;
        SceneTick(scene, 0.05f);
    }
    EXPECT_NEAR(ticks, 50, 1); // 2.5 s in steps of 0.05 s
    EXPECT_FALSE(scene.SubtitleShown);
    EXPECT_EQ(HudStringGetText(*scene.SubtitleText), "");
    EXPECT_EQ(lib.Playing(), 0);

    Run(25, {0, 0, 0, 0, 1}, "hello");
    scene.CloseUpActive = true;
    // -1 marks the wait as over, so only the close-up keeps the line open.
    scene.Wait = -1;
    InputTickEnd(scene, 0.05f);
    EXPECT_TRUE(scene.SubtitleShown);
    scene.CloseUpActive = false;
    InputTickEnd(scene, 0.05f);
    EXPECT_FALSE(scene.SubtitleShown);
}

TEST_F(CommandFixture, SampleCommandCases)
{
    // A name that is not in the bank does nothing, the wait included.
    scene.Wait = 0.75f;
    Run(25, {0, 0, 0, 0, 1}, "nothing");
    EXPECT_EQ(scene.Wait, 0.75f);
    EXPECT_TRUE(lib.Channels.empty());

    // Music sub-operations take names that are no samples: the wait becomes 0.
    Run(25, {3, 0, 0, 0, 1}, "calm");
    EXPECT_EQ(scene.Wait, 0);
    EXPECT_FALSE(scene.SubtitleShown);
    // Sub-operation 3 creates the group "calm" at index 0.
    EXPECT_EQ(MusicFindGroup(scene.Sound.Music, "calm"), 0);

    // A sample without a subtitle waits but shows nothing; A5 = 2 lets the player talk.
    scene.Objects.resize(1);
    scene.Player = 0;
    // bang.ogg has no length set in the fake, and the wait comes out at 1 s.
    Run(25, {0, 0, 0, 0, 2}, "bang");
    EXPECT_FLOAT_EQ(scene.Wait, 1.0f);
    EXPECT_FALSE(scene.SubtitleShown);
    EXPECT_TRUE(scene.IdleAfterWait);
    EXPECT_TRUE(scene.Objects[0].Animating);

    // A1 = -1 stops the named sample.
    Run(25, {-1}, "bang");
    EXPECT_EQ(lib.StoppedSamples.back(), scene.Sound.Samples[1].Handle);
    Run(25, {1, 100, 200, 300}, "bang"); // takes the slot the stop freed
    // A1 = 1 plays positionally; A4 = 300 becomes the slot's radius.
    EXPECT_TRUE(scene.Sound.Slots[0].Positional);
    EXPECT_EQ(scene.Sound.Slots[0].Radius, 300);
    // Slot 0 is still held by the positional play, so this one lands in slot 1.
    Run(25, {2, 1}, "bang");
    EXPECT_TRUE(scene.Sound.Slots[1].Inverse);
}

TEST_F(CommandFixture, MusicCommands)
{
    // Sub-operation 4 adds tracks, 3 makes a group, and 5 appends a track number to a named group;
    // an unknown group is ignored.
    Run(25, {4}, "a.ogg");
    Run(25, {4}, "b.ogg");
    Run(25, {3}, "day");
    Run(25, {5, 1}, "day");
    Run(25, {5, 1000}, "day"); // no such track: kept, but plays nothing
    Run(25, {5, 0}, "nowhere");
    EXPECT_EQ(scene.Sound.Music.Groups[0].Items, (std::vector<int32_t>{1, 1000}));

    scene.Sound.Music.Groups[0].RandomStart = false;
    // Sub-operation 6 plays the group, opening one channel.
    Run(25, {6}, "day");
    EXPECT_EQ(scene.MusicGroup, 0);
    const size_t channels = lib.Channels.size();
    EXPECT_EQ(channels, 1u);
    Run(25, {6}, "day"); // the group already playing is not restarted
    EXPECT_EQ(lib.Channels.size(), channels);
    Run(25, {6}, "nowhere");
    EXPECT_EQ(scene.MusicGroup, 0);

    // Sub-operation 7 stops music: no current group, and the sample is reset to 0.
    Run(25, {7}, "");
    EXPECT_EQ(scene.Sound.Music.CurrentGroup, -1);
    EXPECT_EQ(scene.Sound.Music.CurrentSample, 0);

    // Sub-operation 8 sets the menu group; unlike 6, an unknown name clears it to -1.
    Run(25, {8}, "day");
    EXPECT_EQ(scene.MenuMusicGroup, 0);
    Run(25, {8}, "nowhere");
    EXPECT_EQ(scene.MenuMusicGroup, -1);
}

TEST_F(CommandFixture, SequenceLineCases)
{
    // A2 = 1: the line plays with its subtitle, and the script goes on at once.
    Run(26, {0, 1}, "talk");
    EXPECT_EQ(lib.Playing(), 1);
    EXPECT_TRUE(scene.SubtitleShown);
    EXPECT_EQ(scene.SubtitleSample, scene.Sound.Samples[0].Handle);
    EXPECT_EQ(scene.Wait, 0);

    // The next line has no subtitle text: no panel, but the line is open and waited for.
    Run(26, {1, 0}, "talk");
    EXPECT_FLOAT_EQ(scene.Wait, 1.0f);
    EXPECT_FALSE(scene.SubPanel->Visible);
    EXPECT_TRUE(scene.IdleAfterWait);

    // Exhausted: nothing plays and the wait is 0, so the player does not talk.
    scene.IdleAfterWait = false;
    Run(26, {1, 0}, "talk");
    EXPECT_EQ(scene.Wait, 0);
    EXPECT_FALSE(scene.IdleAfterWait);

    // Unlike opcode 25 with an unknown sample, an unknown sequence sets the wait to 0.
    scene.Wait = 3;
    Run(26, {0, 1}, "nothing");
    EXPECT_EQ(scene.Wait, 0);
}

TEST_F(CommandFixture, SubtitlesOffStillOpenAndCloseTheLine)
{
    scene.SubtitlesOn = false;
    Run(25, {0, 0, 0, 0, 1}, "hello");
    EXPECT_TRUE(scene.SubtitleShown);
    EXPECT_FALSE(scene.SubPanel->Visible);
    // With subtitles off no handle is stored, so hiding the line cannot stop the voice.
    EXPECT_EQ(scene.SubtitleSample, 0);
    SubtitleHide(scene);
    EXPECT_EQ(lib.Playing(), 1); // no handle was kept: the voice plays on
    EXPECT_EQ(scene.Wait, -1);
}

TEST_F(CommandFixture, BankVideoAndSceneSwitch)
{
    folder.Write("SFX\\other.bnk", WriteSoundBank({{"x", false, "x.ogg", 0}}, {}));
    // Opcode 48 with an empty name keeps the current bank; a given name is looked up under SFX\.
    Run(48, {}, "");
    EXPECT_EQ(scene.Sound.BankName, "SFX\\voice.bnk");
    Run(48, {}, "other.bnk");
    EXPECT_EQ(scene.Sound.BankName, "SFX\\other.bnk");

    // Opcode 41 with no file name requests no video.
    Run(41, {}, "");
    EXPECT_FALSE(scene.VideoRequest);
    Run(41, {}, "intro.avi");
    EXPECT_TRUE(scene.VideoRequest);
    EXPECT_EQ(scene.VideoFile, "intro.avi");

    scene.SceneName.Set("room.zel");
    scene.PrevSceneName.Set("hall.zel");
    // Switching to the scene already shown, by exact name, does nothing: SwitchDelay stays -1. A
    // name that differs only in case counts as another scene.
    Run(50, {0}, "room.zel");
    EXPECT_EQ(scene.SwitchDelay, -1);
    EXPECT_EQ(scene.PrevSceneName, "hall.zel");
    Run(50, {0}, "room.ZEL");
    EXPECT_EQ(scene.SceneName, "room.ZEL");
    EXPECT_EQ(scene.PrevSceneName, "room.zel");
    EXPECT_EQ(scene.SwitchDelay, 1);
    EXPECT_EQ(scene.FadeTime, 1);
    EXPECT_FALSE(scene.FadeIn);

    // A1 = -1 only sets InstantSwitch; the name is not used.
    Run(50, {-1}, "");
    EXPECT_TRUE(scene.InstantSwitch);
    Run(50, {0}, "yard.zel");
    EXPECT_EQ(scene.SceneName, "yard.zel");
    EXPECT_EQ(scene.PrevSceneName, "room.zel");
}

TEST_F(CommandFixture, LongSubtitleWrapsIntoCentredLines)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "word" + std::to_string(i) + " ";
    SubtitleShow(scene, 5, text);
    const THUDString& line = *scene.SubtitleText;
    EXPECT_GT(line.LineCount(), 1);
    EXPECT_EQ(line.Alignment, 1);
    for (const int32_t width : line.LineWidths)
        EXPECT_LE(float(width) * HudStringScale(line), float(kSubtitleWrapWidth));
    EXPECT_TRUE(scene.SubPanel->Visible);
    EXPECT_EQ(scene.SubtitleSample, 5);

    // Only the text is replaced here, so the wrapped width and handle above are not checked again.
    SubtitleShow(scene, 6, ""); // an empty line shows no panel, but is open
    EXPECT_FALSE(scene.SubPanel->Visible);
    EXPECT_TRUE(scene.SubtitleShown);
    scene.Wait = 0;
    SubtitleHide(scene);
    EXPECT_EQ(scene.Wait, -1);
    // Hiding stops handle 6, the one passed to SubtitleShow, though the fake never played it.
    EXPECT_EQ(lib.StoppedSamples.back(), 6);
}

TEST_F(CommandFixture, ReplacingAPackRebuildsItsLibrary)
{
    TVkpFile vkp;
    vkp.PackName = "things";
    TImage pixel;
    pixel.Width = pixel.Height = 1;
    pixel.Rgba = {255, 0, 0, 255};
    for (const char* name : {"cup", "key"})
        vkp.Bitmaps.push_back({VkpEncodeBmp(pixel, 24), VkpDefaultSettings(name)});
    folder.Write("GFX\\things.vkp", VkpWrite(vkp));
    // Library1 starts with a stale "old" material that the load must replace, and Library2 starts
    // with "player".
    fixture.Library1.Materials.emplace_back().Name = "old";
    fixture.Library2.Materials.emplace_back().Name = "player";

    // A1 = 0 loads the pack into Library1, which ends up holding exactly the pack's two entries.
    Run(49, {0}, "things.vkp");
    ASSERT_EQ(fixture.Library1.Materials.size(), 2u);
    EXPECT_EQ(fixture.Library1.Materials[1].Name, "key");
    EXPECT_EQ(PackFindEntry(scene.ObjectMaterials, "cup"), 0);
    Run(49, {2}, "things.vkp");
    Run(49, {1}, "");
    // Neither A1 = 2 nor A1 = 1 with an empty name changes Library2's "player".
    EXPECT_EQ(fixture.Library2.Materials[0].Name, "player");
    // A missing pack file raises FileOpenError out of the command.
    EXPECT_THROW(Run(49, {1}, "none.vkp"), FileOpenError);
}

TEST_F(CommandFixture, MenuPageLoadsAndBuildsTheMenuPackEvenAfterAFalseCondition)
{
    TVkpFile vkp;
    vkp.PackName = "menu";
    TImage pixel;
    pixel.Width = pixel.Height = 1;
    pixel.Rgba = {0, 0, 0, 255};
    for (const char* name : {"absblack", "fnt1", "sav00"})
        vkp.Bitmaps.push_back({VkpEncodeBmp(pixel, 24), VkpDefaultSettings(name)});
    folder.Write("GFX\\menu.vkp", VkpWrite(vkp));
    TGLMaterialLibrary menuLibrary;
    scene.Menu.Library = &menuLibrary;

    // Active is cleared, as after a false condition; ScriptExecute still runs opcode 47, which
    // loads GFX\menu.vkp.
    scene.Active = false;
    TzelCommand c;
    c.Opcode = 47;
    ScriptExecute(scene, c, 0);
    ASSERT_EQ(menuLibrary.Materials.size(), 3u);
    EXPECT_EQ(menuLibrary.Materials[2].Name, "sav00");
    EXPECT_EQ(PackFindEntry(scene.Menu.Pack, "fnt1"), 1);

    // Built again, the library still holds one material per entry.
    ScriptExecute(scene, c, 0);
    // Building again replaces the library's contents instead of appending to them.
    EXPECT_EQ(menuLibrary.Materials.size(), 3u);
}

TEST_F(CommandFixture, ImmediateSwitchLoadsTheSceneInsideTheCommand)
{
    SceneFile next;
    next.Title = "Yard";
    next.Functions.push_back(ScriptFunction("start", {ScriptCommand(48, {}, {"voice.bnk"})}));
    folder.Write("SCENE\\yard.zel", SceneFileWrite(next));
    scene.SceneName.Set("room.zel");
    // A2 = 1 loads the scene inside the command, so the title is already "Yard" on return, with a
    // fade-in and no pending instant switch.
    Run(50, {0, 1}, "yard.zel");
    EXPECT_EQ(scene.Title, "Yard");
    EXPECT_EQ(scene.SceneName, "yard.zel");
    EXPECT_EQ(scene.PrevSceneName, "room.zel");
    EXPECT_FALSE(scene.InstantSwitch);
    EXPECT_TRUE(scene.FadeIn);
}

TEST_F(CommandFixture, SampleStartScenePlaysItsSound)
{
    // The sample scene and sound files go to the current directory, where SceneLoad and
    // SoundLoadComments then find them.
    WriteSampleScene(".");
    WriteSampleSound(".");
    SoundLoadComments(scene.Sound, "comments.dat");
    SceneLoad(scene, "init.zel");
    EXPECT_EQ(scene.Sound.BankName, "SFX\\start.bnk");
    EXPECT_EQ(scene.MusicGroup, MusicFindGroup(scene.Sound.Music, "day"));
    EXPECT_EQ(scene.MenuMusicGroup, MusicFindGroup(scene.Sound.Music, "menu"));
    EXPECT_TRUE(scene.Sound.Slots[0].Positional);
    EXPECT_TRUE(scene.Sound.Slots[1].DayNight);
    EXPECT_FALSE(scene.SubtitleShown);
    TickScript(scene, 0.6f); // the intro's first wait
    std::string shown = HudStringGetText(*scene.SubtitleText);
    // Line breaks from wrapping become spaces so the whole line compares as one string; the stored
    // text is code page 1251 and is converted to UTF-8.
    std::replace(shown.begin(), shown.end(), kHudLineBreak, ' ');
    EXPECT_EQ(Cp1251ToUtf8(shown), "Добрый вечер! Я давно ждал вас у этой двери.");
    EXPECT_TRUE(scene.SubPanel->Visible);
    EXPECT_GT(scene.Wait, 0);
}

} // namespace
