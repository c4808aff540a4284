// The program entry of `game`: checks that videos can be played, builds the display-mode table,
// opens the window, creates the main form with the whole game start inside it and runs the main
// loop until the form closes. The exit code is 0 when the game ran and ended, kStartFailedExitCode
// when it could not start (no video player, no OpenGL, a data file missing or damaged at start),
// kGameFailedExitCode when it could not go on (a data file missing or damaged in play); the window
// ends it with 1 when the X server goes away under it. SIGTERM, SIGINT or SIGHUP while a message
// box is shown takes the box away and ends the game with the exit code it has then. The game reads
// no command line of the player's: it starts itself again with one of its own to show each box.
#include "GLScreen.h"
#include "main.h"

#include "../platform/clock.h"
#include "../platform/display.h"
#include "../platform/frame_counter.h"
#include "../platform/media_player.h"
#include "../platform/messages.h"
#include "../platform/openal/openal_sound.h"
#include "../platform/renderer.h"
#include "../platform/window.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

std::string_view MessageCaption(TMessageKind kind) { return kind == TMessageKind::Error ? "Error" : "Warning"; }

// The main form's window: the SDL window with its renderer.
class WindowHost : public TFormHost {
public:
    WindowHost(TGameWindow& window, TRenderer& renderer, TzelGame& game)
        : window_(window), renderer_(renderer), game_(game) {}

    bool Closed = false;

    void Close() override { Closed = true; }
    void SetScreenSaverEnabled(bool enabled) override { ScreenSaverSetEnabled(enabled); }
    // The window opens at 800 x 600 already; the full-screen switch places it on the screen.
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    // At the picture's own size whatever the window's: the scene drawn for the purpose, the video
    // as the window shows it.
    TImage ReadFrame() override
    {
        if (!window_.GLReady)
            return {};
        if (VideoShown()) {
            Draw();
            return RendererReadFrame(renderer_);
        }
        if (game_.SceneGraph != nullptr)
            return RendererDrawPicture(renderer_, *game_.SceneGraph);
        return RendererDrawPicture(renderer_, TSceneNode{});
    }
    // SIGTERM, SIGINT or SIGHUP while the box is shown ends the game as closing its window does,
    // with the exit code the game has: that of the error when the box tells one that ends it.
    void ShowMessage(TMessageKind kind, std::string_view text) override
    {
        if (ShowMessageBox(kind, MessageCaption(kind), text) == TMessageBoxEnd::Interrupted)
            Closed = true;
    }

    // The scene while the viewer shows, the video while it is hidden; both scaled to fit whatever
    // size the window has been given, and centred.
    void Draw()
    {
        RendererSetTarget(renderer_, window_.DrawableWidth, window_.DrawableHeight);
        if (VideoShown())
            game_.MediaPlayer->Render(window_.DrawableWidth, window_.DrawableHeight);
        else if (game_.SceneGraph != nullptr)
            RendererRender(renderer_, *game_.SceneGraph);
        else
            RendererRender(renderer_, TSceneNode{});
    }

private:
    bool VideoShown() const
    {
        return game_.Viewer != nullptr && !game_.Viewer->Visible && game_.MediaPlayer != nullptr;
    }

    TGameWindow& window_;
    TRenderer& renderer_;
    TzelGame& game_;
};

// Whether the frame needs drawing: when its picture may have changed, or when the system asks for
// the picture again.
bool FrameNeedsDrawing(const TzelGame& game, TGameWindow& window)
{
    const bool exposed = window.Exposed;
    window.Exposed = false;
    return ShellFrameChanges(game) || exposed;
}

void RunMainLoop(TMainForm& form, WindowHost& host, TGameWindow& window, TMediaPlayer& player, int32_t refreshRate,
                 const TFrameCounter& frames)
{
    TzelGame& game = form.Game;
    TFramePacer pacer;
    FramePacerSetRate(pacer, refreshRate);
    int32_t mouseX = form.Input.MouseX;
    int32_t mouseY = form.Input.MouseY;
    while (!host.Closed && !form.TerminateRequested) {
        WindowPumpEvents(window, form.Input);
        // Also Alt+F4, where no window manager offers it (InputKeyEvent).
        if (form.Input.CloseRequested)
            break;
        // The video covers the window; moving the mouse over it shows no cursor.
        if (game.Scene.VideoPlaying && (form.Input.MouseX != mouseX || form.Input.MouseY != mouseY))
            WMPMouseMove(form);
        mouseX = form.Input.MouseX;
        mouseY = form.Input.MouseY;
        const double now = ClockSeconds();
        game.Now = now;
        player.Poll();
        ShellClockStep(game, now);
        if (host.Closed)
            break;
        if (window.GLReady && FrameNeedsDrawing(game, window)) {
            host.Draw();
            WindowSwap(window);
        }
        FrameCounterStep(frames);
        // Where the swap did not wait for the display, wait here to its next frame: drawing faster
        // than the display shows only burns the processor.
        ClockSleep(FramePacerWait(pacer, ClockSeconds()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The game started again to show one message box.
    if (const std::optional<int> boxExit = MessageBoxProcessMain(argc, argv))
        return *boxExit;
    // A box shown by a process of its own can be taken away when a signal ends the game.
    MessageBoxUseProcess("/proc/self/exe");
    // The check comes first, while the program has one thread: it starts a process of its own.
    if (!MediaPlayerInstalled()) {
        ShowMessageBox(TMessageKind::Error, MessageCaption(TMessageKind::Error), MessageText(kMediaPlayerMissingText));
        return kStartFailedExitCode;
    }
    TGameWindow window;
    const std::unique_ptr<TDisplayDriver> display = DisplayDriverCreate(window);
    DisplayReadModes(DisplayModes(), *display);

    // The player starts its engine when the first video is asked for.
    std::unique_ptr<TMediaPlayer> player = MediaPlayerCreate();

    TOpenALSoundLibrary sound(TSoundOutput::Device);
    // Without a display the table's own attempt has said so; the window would only say it again.
    if (display->Opened())
        WindowCreate(window, "KRGAME");
    TRenderer renderer;
    if (window.GLReady)
        RendererInit(renderer, window.Width, window.Height);

    const auto form = std::make_unique<TMainForm>();
    WindowHost host(window, renderer, form->Game);
    form->Host = &host;
    form->GLSV.OpenGLAvailable = window.GLReady;
    form->WMP = player.get();
    form->Game.Scene.Sound.Library = &sound;
    player->SetPlayStateHandler([&form](int32_t state) { WMPPlayStateChange(*form, state); });

    form->Game.Now = ClockSeconds();
    MainFormCreate(*form);
    FormActivate(*form);
    // For the end-to-end tests, which give each press the frames a hand gives it.
    TFrameCounter frames;
    if (!FrameCounterOpenFromEnvironment(frames))
        std::fprintf(stderr, "The frame count cannot be kept in the file %s names.\n", kFrameCounterVariable);
    RunMainLoop(*form, host, window, *player, DisplayRefreshRate(DisplayModes()), frames);
    FrameCounterClose(frames);

    // The window leaves the screen as soon as the game ends; the player draws through its GL
    // context, so the player goes first after that.
    WindowHide(window);
    player.reset();
    if (window.GLReady)
        RendererShutdown(renderer);
    DisplayFinalize(DisplayModes());
    WindowDestroy(window);
    // A game that started and then could not go on ends with the shell's failure.
    return form->ExitCode != 0 ? form->ExitCode : form->Game.ExitCode;
}
