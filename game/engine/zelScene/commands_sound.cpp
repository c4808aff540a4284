// Commands that reach the media: effect samples, voice lines and their subtitles, music groups,
// the sound bank, graphics packs, the menu page, videos and scene switches.
#include "commands.h"
#include "files.h"
#include "objects.h"
#include "record.h"
#include "subtitles.h"

#include <string>

namespace {

// The player says the line: it talks until the wait is over and then stands idle again.
void CommandTalk(TzelScene& scene)
{
    scene.IdleAfterWait = true;
    if (!ObjectValid(scene, scene.Player))
        return;
    PlayerSetAnimation(scene, scene.StandAnimations[4].View(), true);
    scene.Objects[size_t(scene.Player)].Animating = true;
}

void CommandSample(TzelScene& scene, const TzelCommand& c, float)
{
    TzelSound& sound = scene.Sound;
    TzelBackMusic& music = sound.Music;
    const int32_t i = SoundFindSample(sound, c.S1());
    if (i == -1 && c.A1() <= 2)
        return;
    switch (c.A1()) {
    case -1:
        SoundStopSample(sound, i);
        break;
    case 0:
        SoundPlaySample(sound, i);
        break;
    case 1:
        SoundPlayPositional(sound, i, float(c.A2()), float(c.A3()), float(c.A4()));
        break;
    case 2:
        SoundPlayDayNight(sound, i, c.A2() > 0);
        break;
    case 3:
        MusicAddGroup(music, c.S1());
        break;
    case 4:
        MusicAddSample(music, c.S1());
        break;
    case 5: {
        const int32_t g = MusicFindGroup(music, c.S1());
        if (g >= 0)
            MusicGroupAddSample(music.Groups[size_t(g)], c.A2());
        break;
    }
    case 6: {
        // Naming the group that already plays leaves the music alone.
        const int32_t g = MusicFindGroup(music, c.S1());
        if (g >= 0 && g != music.CurrentGroup) {
            MusicSelectGroup(music, g);
            scene.MusicGroup = g;
        }
        break;
    }
    case 7:
        music.CurrentGroup = -1;
        MusicPlayNext(music);
        break;
    case 8:
        scene.MenuMusicGroup = MusicFindGroup(music, c.S1());
        break;
    default:
        break;
    }
    if (c.A5() != 1 && c.A5() != 2)
        return;
    scene.Wait = float(SoundSampleLengthMs(sound, i)) / 1000.0f;
    if (i >= 0 && sound.Samples[size_t(i)].CommentIndex > 0)
        SubtitleShow(scene, sound.Samples[size_t(i)].Handle, SoundSampleComment(sound, i));
    if (c.A5() == 2)
        CommandTalk(scene);
}

void CommandSequence(TzelScene& scene, const TzelCommand& c, float)
{
    TzelSound& sound = scene.Sound;
    const int32_t q = SoundFindSeq(sound, c.S1());
    if (q >= 0) {
        const std::string text(SoundSeqNextComment(sound, q));
        const int32_t handle = SoundSeqNextSampleHandle(sound, q);
        SubtitleShow(scene, handle, text);
        scene.Wait = float(SoundSeqPlayNext(sound, q)) / 1000.0f;
    }
    if (c.A1() == 1 && c.A2() == 0 && scene.Wait > 0)
        CommandTalk(scene);
    else if (c.A2() == 1)
        scene.Wait = 0;
}

void CommandVideo(TzelScene& scene, const TzelCommand& c, float)
{
    scene.VideoFile = std::string(c.S1());
    if (!c.S1().empty())
        scene.VideoRequest = true;
}

void CommandMenuPage(TzelScene& scene, const TzelCommand&, float)
{
    PackLoadFromFile(scene.Menu.Pack, "GFX\\menu.vkp");
    if (scene.Menu.Library != nullptr)
        PackBuildMaterials(scene.Menu.Pack, *scene.Menu.Library);
    if (scene.MenuRoot != nullptr)
        MenuPageInit(scene.Menu, *scene.MenuRoot);
}

void CommandSoundBank(TzelScene& scene, const TzelCommand& c, float)
{
    if (!c.S1().empty())
        SoundLoadBank(scene.Sound, "SFX\\" + std::string(c.S1()));
}

void CommandReplacePack(TzelScene& scene, const TzelCommand& c, float)
{
    if (c.S1().empty() || (c.A1() != 0 && c.A1() != 1))
        return;
    if (c.A1() == 0)
        PackReplace(scene.ObjectMaterials, scene.Library1, "GFX\\" + std::string(c.S1()));
    else
        PackReplace(scene.PlayerMaterials, scene.Library2, "GFX\\" + std::string(c.S1()));
}

// Scenes whose start functions switch to each other at once would load one another until the
// stack runs out. Past this nesting the switch is left to the next tick's transition, as a plain
// one is.
constexpr int32_t kMaxInstantSwitches = 8;

struct SwitchLevel {
    explicit SwitchLevel(TzelScene& scene) : Scene(scene) { ++Scene.SwitchDepth; }
    ~SwitchLevel() { --Scene.SwitchDepth; }
    SwitchLevel(const SwitchLevel&) = delete;
    SwitchLevel& operator=(const SwitchLevel&) = delete;
    TzelScene& Scene;
};

void CommandSwitchScene(TzelScene& scene, const TzelCommand& c, float)
{
    if (c.A1() == -1) {
        scene.InstantSwitch = true;
        return;
    }
    if (c.A1() != 0 || scene.SceneName == c.S1())
        return;
    // After an instant switch the scene before it stays the one to go back to.
    if (!scene.InstantSwitch)
        scene.PrevSceneName = scene.SceneName;
    scene.FadeTime = 1;
    scene.FadeIn = false;
    scene.SwitchDelay = 1;
    scene.SceneName.Set(c.S1());
    if (c.A2() == 1 && scene.SwitchDepth < kMaxInstantSwitches) {
        // The load resets the switch state and the name it is handed may be overwritten on the way.
        const std::string name = scene.SceneName.Str();
        const SwitchLevel level(scene);
        SceneClear(scene);
        SceneLoad(scene, name);
    }
}

} // namespace

void CommandsRegisterSound(TCommandTable& table)
{
    table[25] = CommandSample;
    table[26] = CommandSequence;
    table[41] = CommandVideo;
    table[47] = CommandMenuPage;
    table[48] = CommandSoundBank;
    table[49] = CommandReplacePack;
    table[50] = CommandSwitchScene;
}
