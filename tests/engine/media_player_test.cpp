// The real player on a short generated sound file: the play states the game shell relies on.
#include "game/platform/media_player.h"
#include "game/platform/renderer.h"
#include "game/platform/stream.h"
#include "game/platform/window.h"
#include "tools/formats/avi.h"
#include "tools/formats/sound.h"

#include "work_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A mono 16-bit WAV of silence.
std::vector<uint8_t> SilentWav(int milliseconds)
{
    const uint32_t rate = 8000;
    const uint32_t samples = rate * uint32_t(milliseconds) / 1000;
    Stream out;
    out.WriteBytes("RIFF", 4);
    out.WriteUInt32(36 + samples * 2);
    out.WriteBytes("WAVEfmt ", 8);
    out.WriteUInt32(16);
    out.WriteUInt16(1);
    out.WriteUInt16(1);
    out.WriteUInt32(rate);
    out.WriteUInt32(rate * 2);
    out.WriteUInt16(2);
    out.WriteUInt16(16);
    out.WriteBytes("data", 4);
    out.WriteUInt32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        out.WriteInt16(0);
    return out.TakeBytes();
}

// The largest magnitude of a 16-bit WAV's samples (its format plain or extensible); -1 for any
// other file.
int32_t PeakOf16BitWav(const std::vector<uint8_t>& bytes)
{
    Stream in(bytes);
    in.Seek(12);
    int32_t bits = 0;
    while (in.Remaining() >= 8) {
        char tag[5] = {};
        in.ReadBytes(tag, 4);
        const uint32_t size = in.ReadUInt32();
        const size_t next = in.Position() + size;
        if (std::string(tag) == "fmt ") {
            in.Seek(in.Position() + 14);
            bits = in.ReadUInt16();
        } else if (std::string(tag) == "data" && bits == 16) {
            int32_t peak = 0;
            for (size_t n = std::min<size_t>(size, in.Remaining()) / 2; n > 0; --n)
                peak = std::max(peak, std::abs(int32_t(in.ReadInt16())));
            return peak;
        }
        in.Seek(std::min(next, in.Size()));
    }
    return -1;
}

// How long a short clip may take to play before the player counts as hung: far above its length,
// since a busy machine slows decoding and polling, never the end itself.
constexpr std::chrono::seconds kPlayLimit(120);

// Polls until the state is final or the time is up; gives every state the handler saw.
std::vector<int32_t> PlayToEnd(TMediaPlayer& player)
{
    std::vector<int32_t> seen;
    player.SetPlayStateHandler([&](int32_t state) { seen.push_back(state); });
    const auto end = std::chrono::steady_clock::now() + kPlayLimit;
    while (std::chrono::steady_clock::now() < end) {
        player.Poll();
        if (!seen.empty() && (seen.back() == kPlayStateMediaEnded || seen.back() == kPlayStateStopped))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen;
}

} // namespace

TEST(MediaPlayer, SettingTheUrlPlaysTheFileToItsEnd)
{
    WorkFolder folder;
    folder.Write("video/clip.wav", SilentWav(200));
    // The system's own audio output: without a sound device the file still plays, silently.
    auto player = MediaPlayerCreate();
    ASSERT_NE(player, nullptr);
    player->SetUrl("video\\CLIP.wav");
    EXPECT_GE(player->PlayState(), kPlayStatePlaying); // not "stopped" while the file opens
    const std::vector<int32_t> seen = PlayToEnd(*player);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), kPlayStateMediaEnded);
    EXPECT_NE(std::find(seen.begin(), seen.end(), kPlayStatePlaying), seen.end());

    // Stopping after the end is a change of its own, reported at the next poll, not inside the call.
    int32_t calls = 0;
    player->SetPlayStateHandler([&](int32_t) { ++calls; });
    player->Stop();
    EXPECT_EQ(calls, 0);
    player->Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player->PlayState(), kPlayStateStopped);
}

// The library and the engine cost the game tens of megabytes and a few threads: they come only
// with the first video, and stay for the next. The start-up check leaves the process as it was.
TEST(MediaPlayer, StartsItsEngineOnlyWhenAVideoIsAskedFor)
{
    WorkFolder folder;
    folder.Write("video/clip.wav", SilentWav(200));
    // Only in a process of its own (as ctest runs each test) is the library certain to be unloaded.
    const bool loadedBefore = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
    EXPECT_TRUE(MediaPlayerInstalled());
    auto player = MediaPlayerCreate("null");
    player->SetVolume(30);
    player->Close();
    player->Stop();
    player->Render(800, 600);
    player->SetUrl("..\\video.avi"); // outside the game folder: no engine needed to refuse it
    player->Poll();
    EXPECT_EQ(player->PlayState(), kPlayStateStopped);
    EXPECT_FALSE(player->Started());
    if (!loadedBefore) {
        EXPECT_EQ(dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD), nullptr);
    }

    for (int video = 0; video < 2; ++video) {
        player->Close();
        player->SetUrl("video\\clip.wav");
        EXPECT_TRUE(player->Started());
        EXPECT_EQ(player->Volume(), 30);
        const std::vector<int32_t> seen = PlayToEnd(*player);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), kPlayStateMediaEnded) << "video " << video;
    }
}

// Whatever the game inherits for SIGCHLD, the start-up check finds the library: ignored (which a
// parent passes on through exec) or with no zombies kept, the system reaps the check's child by
// itself.
TEST(MediaPlayer, StartUpCheckFindsTheLibraryWhateverSIGCHLDIsSetTo)
{
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &saved), 0);
    struct Case {
        const char* name;
        void (*handler)(int);
        int flags;
    } cases[] = {
        {"default", SIG_DFL, 0},
        {"ignored", SIG_IGN, 0},
        {"no zombies kept", SIG_DFL, SA_NOCLDWAIT},
    };
    for (const Case& c : cases) {
        struct sigaction action {};
        action.sa_handler = c.handler;
        action.sa_flags = c.flags;
        sigaction(SIGCHLD, &action, nullptr);
        EXPECT_TRUE(MediaPlayerInstalled()) << c.name;
    }
    sigaction(SIGCHLD, &saved, nullptr);
}

// The game sets the player's volume at start, long before the first video starts the engine: that
// video plays at that volume. The "pcm" output writes what it plays to "audiodump.wav" in the
// working folder; a volume of 30 is 0.3 of full amplitude.
TEST(MediaPlayer, FirstVideoPlaysAtTheVolumeSetBeforeTheEngineStarted)
{
    WorkFolder folder;
    folder.Write("video/tone.wav", WriteWav(MakeTone(300, 440, 0.5f), 1, 44100));
    std::map<int32_t, int32_t> peaks;
    for (const int32_t volume : {100, 30}) {
        auto player = MediaPlayerCreate("pcm");
        player->SetVolume(volume);
        player->SetUrl("video\\tone.wav");
        const std::vector<int32_t> seen = PlayToEnd(*player);
        ASSERT_FALSE(seen.empty());
        ASSERT_EQ(seen.back(), kPlayStateMediaEnded);
        player.reset(); // the output's file is complete once the engine has ended
        peaks[volume] = PeakOf16BitWav(folder.Read("audiodump.wav"));
    }
    ASSERT_GT(peaks[100], 10000);
    EXPECT_NEAR(double(peaks[30]) / double(peaks[100]), 0.3, 0.02);
}

TEST(MediaPlayer, MissingOrOutsideFilesStopInsteadOfHanging)
{
    WorkFolder folder;
    auto player = MediaPlayerCreate("null");
    ASSERT_NE(player, nullptr);
    for (const char* url : {"video\\missing.avi", "..\\..\\etc\\passwd", "video\\broken.avi"}) {
        if (std::string(url) == "video\\broken.avi")
            folder.Write("video/broken.avi", std::string("not a video at all"));
        player->Close();
        player->SetUrl(url);
        const std::vector<int32_t> seen = PlayToEnd(*player);
        ASSERT_FALSE(seen.empty()) << url << " state " << player->PlayState();
        EXPECT_LT(seen.back(), kPlayStatePlaying) << url;
    }
}

TEST(MediaPlayer, VolumeIsClampedTo0To100)
{
    auto player = MediaPlayerCreate("null");
    ASSERT_NE(player, nullptr);
    for (const auto& [in, out] : {std::pair{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {250, 100}}) {
        player->SetVolume(in);
        EXPECT_EQ(player->Volume(), out);
    }
}

TEST(MediaPlayer, DrawsTheVideoIntoTheGamesOwnGLContext)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WorkFolder folder;
    // Red above, blue below: the picture must come out upright.
    TImage picture;
    picture.Width = 160;
    picture.Height = 120;
    for (int i = 0; i < 160 * 120; ++i) {
        if (i < 160 * 60)
            picture.Rgba.insert(picture.Rgba.end(), {230, 20, 10, 255});
        else
            picture.Rgba.insert(picture.Rgba.end(), {10, 20, 230, 255});
    }
    folder.Write("video/insert.avi", AviWriteRaw(std::vector<TImage>(20, picture), 10));

    TGameWindow window;
    ASSERT_TRUE(WindowCreate(window, "video test"));
    TRenderer renderer;
    RendererInit(renderer, window.Width, window.Height);
    {
        auto player = MediaPlayerCreate("null");
        ASSERT_NE(player, nullptr);
        player->SetUrl("video\\insert.avi");
        bool sawPicture = false;
        const auto end = std::chrono::steady_clock::now() + kPlayLimit;
        while (!sawPicture && std::chrono::steady_clock::now() < end &&
               player->PlayState() != kPlayStateMediaEnded && player->PlayState() != kPlayStateStopped) {
            player->Poll();
            player->Render(window.Width, window.Height);
            const TImage frame = RendererReadFrame(renderer);
            const uint8_t* top = &frame.Rgba[(100 * 800 + 400) * 4];
            const uint8_t* bottom = &frame.Rgba[(500 * 800 + 400) * 4];
            sawPicture = top[0] > 200 && top[2] < 60 && bottom[2] > 200 && bottom[0] < 60;
            WindowSwap(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(sawPicture);
    }
    RendererShutdown(renderer);
    WindowDestroy(window);
}
