// Stand-ins for the window around the main form and for the media player, recording what the game
// asked of them, and a shell started with them.
#pragma once

#include "game/engine/zelGame.h"
#include "game/platform/media_player.h"

#include "work_folder.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FakeFormHost : public TFormHost {
public:
    bool Closed = false;
    std::vector<bool> ScreenSaver;                           // every change asked for, in order
    std::vector<std::pair<TMessageKind, std::string>> Messages;
    TImage Frame;

    FakeFormHost()
    {
        Frame.Width = 4;
        Frame.Height = 2;
        for (int i = 0; i < 8; ++i)
            Frame.Rgba.insert(Frame.Rgba.end(), {uint8_t(i * 30), 7, 200, 255});
    }
    void Close() override { Closed = true; }
    void SetScreenSaverEnabled(bool enabled) override { ScreenSaver.push_back(enabled); }
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    TImage ReadFrame() override { return Frame; }
    void ShowMessage(TMessageKind kind, std::string_view text) override { Messages.emplace_back(kind, std::string(text)); }
};

class FakeMediaPlayer : public TMediaPlayer {
public:
    int32_t State = kPlayStateUndefined;
    std::vector<std::string> Calls; // "close", "url <url>", "stop", "volume <v>"
    int32_t VolumeValue = 100;

    void SetUrl(std::string_view url) override
    {
        Calls.push_back("url " + std::string(url));
        State = kPlayStateTransitioning;
    }
    void Close() override
    {
        Calls.push_back("close");
        State = kPlayStateUndefined;
    }
    void Stop() override
    {
        Calls.push_back("stop");
        State = kPlayStateStopped;
    }
    int32_t PlayState() const override { return State; }
    void SetVolume(int32_t volume) override
    {
        VolumeValue = volume;
        Calls.push_back("volume " + std::to_string(volume));
    }
    int32_t Volume() const override { return VolumeValue; }
    void Poll() override {}
    void SetPlayStateHandler(std::function<void(int32_t)>) override {}
    void Render(int32_t, int32_t) override {}
    bool Started() const override
    {
        return std::any_of(Calls.begin(), Calls.end(), [](const std::string& c) { return c.rfind("url ", 0) == 0; });
    }
};

// A shell started on the sample game in a working folder of its own, with a fake window and media
// player.
struct ShellFixture {
    WorkFolder Folder;
    FakeFormHost Host;
    FakeMediaPlayer Player;
    TSceneViewer Viewer{true, true};
    TInputState Input;
    std::unique_ptr<TzelGame> Game = std::make_unique<TzelGame>();

    // prepare adds to the game folder before the shell starts.
    explicit ShellFixture(const std::string& options = {},
                          const std::function<void(const WorkFolder&)>& prepare = {})
    {
        Folder.WriteStartFiles();
        if (!options.empty())
            Folder.Write("options.ini", options);
        if (prepare)
            prepare(Folder);
        Game->Scene.Input = &Input;
        ShellInit(*Game, Host, Viewer);
        ShellSetVideoVolume(*Game, Player);
    }
    TzelGame& G() { return *Game; }
    TzelScene& S() { return Game->Scene; }
    void Press(int32_t vk) { InputKeyEvent(Input, vk, true); }
};
