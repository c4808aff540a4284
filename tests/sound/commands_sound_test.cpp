#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/subtitles.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct CommandFixture : ::testing::Test {
    TGameFolder folder;
    TFakeSoundLibrary lib;
    std::unique_ptr<TzelScene> owner = std::make_unique<TzelScene>();
    TzelScene& scene = *owner;
    TSceneNode root;

    CommandFixture()
    {
        scene.SubPanel = SceneNodeAdd(root, TNodeKind::Sprite);
        scene.SubPanel->Visible = false;
        scene.Sound.Library = &lib;
        SoundInit(scene.Sound);
        scene.Sound.Comments[3].Set("Hello there");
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
        a.resize(9);
        std::copy(a.begin(), a.end(), c.A.begin());
        c.S[0].Set(s1);
        const TCommandProc proc = CommandTableGet()[size_t(opcode)];
        ASSERT_NE(proc, nullptr);
        proc(scene, c, 0);
    }
};

TEST_F(CommandFixture, SampleWithWaitShowsItsSubtitle)
{
    Run(25, {0, 0, 0, 0, 1}, "hello");
    EXPECT_FLOAT_EQ(scene.Wait, 2.5f);
    EXPECT_TRUE(scene.SubtitleShown);
    EXPECT_EQ(scene.SubtitleSample, scene.Sound.Samples[0].Handle);
    EXPECT_TRUE(scene.SubPanel->Visible);
    EXPECT_EQ(lib.Playing(), 1);
    EXPECT_FALSE(scene.IdleAfterWait);

    // Closing the line stops its voice and ends the wait.
    SubtitleHide(scene);
    EXPECT_EQ(lib.Playing(), 0);
    EXPECT_FALSE(scene.SubPanel->Visible);
    EXPECT_FALSE(scene.SubtitleShown);
    EXPECT_EQ(scene.Wait, -1);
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
    EXPECT_EQ(MusicFindGroup(scene.Sound.Music, "calm"), 0);

    // A sample without a subtitle waits but shows nothing; A5 = 2 lets the player talk.
    Run(25, {0, 0, 0, 0, 2}, "bang");
    EXPECT_FLOAT_EQ(scene.Wait, 1.0f);
    EXPECT_FALSE(scene.SubtitleShown);
    EXPECT_TRUE(scene.IdleAfterWait);

    Run(25, {-1}, "bang");
    EXPECT_EQ(lib.StoppedSamples.back(), scene.Sound.Samples[1].Handle);
    Run(25, {1, 100, 200, 300}, "bang"); // takes the slot the stop freed
    EXPECT_TRUE(scene.Sound.Slots[0].Positional);
    EXPECT_EQ(scene.Sound.Slots[0].Radius, 300);
    Run(25, {2, 1}, "bang");
    EXPECT_TRUE(scene.Sound.Slots[1].Inverse);
}

TEST_F(CommandFixture, MusicCommands)
{
    Run(25, {4}, "a.ogg");
    Run(25, {4}, "b.ogg");
    Run(25, {3}, "day");
    Run(25, {5, 1}, "day");
    Run(25, {5, 1000}, "day"); // no such track: kept, but plays nothing
    Run(25, {5, 0}, "nowhere");
    EXPECT_EQ(scene.Sound.Music.Groups[0].Items, (std::vector<int32_t>{1, 1000}));

    scene.Sound.Music.Groups[0].RandomStart = false;
    Run(25, {6}, "day");
    EXPECT_EQ(scene.MusicGroup, 0);
    const size_t channels = lib.Channels.size();
    EXPECT_EQ(channels, 1u);
    Run(25, {6}, "day"); // the group already playing is not restarted
    EXPECT_EQ(lib.Channels.size(), channels);
    Run(25, {6}, "nowhere");
    EXPECT_EQ(scene.MusicGroup, 0);

    Run(25, {7}, "");
    EXPECT_EQ(scene.Sound.Music.CurrentGroup, -1);
    EXPECT_EQ(scene.Sound.Music.CurrentSample, 0);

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
    EXPECT_EQ(scene.SubtitleSample, 0);
    SubtitleHide(scene);
    EXPECT_EQ(lib.Playing(), 1); // no handle was kept: the voice plays on
    EXPECT_EQ(scene.Wait, -1);
}

TEST_F(CommandFixture, BankVideoAndSceneSwitch)
{
    folder.Write("SFX\\other.bnk", WriteSoundBank({{"x", false, "x.ogg", 0}}, {}));
    Run(48, {}, "");
    EXPECT_EQ(scene.Sound.BankName, "SFX\\voice.bnk");
    Run(48, {}, "other.bnk");
    EXPECT_EQ(scene.Sound.BankName, "SFX\\other.bnk");

    Run(41, {}, "");
    EXPECT_FALSE(scene.VideoRequest);
    Run(41, {}, "intro.avi");
    EXPECT_TRUE(scene.VideoRequest);
    EXPECT_EQ(scene.VideoFile, "intro.avi");

    scene.SceneName.Set("room.zel");
    scene.PrevSceneName.Set("hall.zel");
    Run(50, {0}, "room.zel");
    EXPECT_EQ(scene.SwitchDelay, -1);
    EXPECT_EQ(scene.PrevSceneName, "hall.zel");
    Run(50, {0}, "room.ZEL");
    EXPECT_EQ(scene.SceneName, "room.ZEL");
    EXPECT_EQ(scene.PrevSceneName, "room.zel");
    EXPECT_EQ(scene.SwitchDelay, 1);
    EXPECT_EQ(scene.FadeTime, 1);
    EXPECT_FALSE(scene.FadeIn);

    Run(50, {-1}, "");
    EXPECT_TRUE(scene.InstantSwitch);
    Run(50, {0}, "yard.zel");
    EXPECT_EQ(scene.SceneName, "yard.zel");
    EXPECT_EQ(scene.PrevSceneName, "room.zel");
}

} // namespace
