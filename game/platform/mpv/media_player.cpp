// The media player on libmpv. Video is drawn through mpv's render API into the game's own GL
// context, so no second window ever appears; mpv's own configuration and key bindings are off so a
// user's settings cannot change how the game behaves.
//
// The library is not linked: with the video decoders it brings it adds tens of megabytes and a few
// threads to a game that mostly plays no video. It is loaded, and the player's engine started,
// when the first video is asked for; both then stay for the videos after it.
#include "game/platform/files.h"
#include "game/platform/media_player.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mpv/client.h>
#include <mpv/render_gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The library names tried in turn: the run-time one, then the development link to it.
constexpr const char* kMpvLibraries[] = {"libmpv.so.2", "libmpv.so"};

// The functions of the library the player calls, looked up by name.
struct TMpvApi {
    decltype(&mpv_create) Create = nullptr;
    decltype(&mpv_initialize) Initialize = nullptr;
    decltype(&mpv_terminate_destroy) TerminateDestroy = nullptr;
    decltype(&mpv_set_option_string) SetOptionString = nullptr;
    decltype(&mpv_set_property) SetProperty = nullptr;
    decltype(&mpv_command) Command = nullptr;
    decltype(&mpv_wait_event) WaitEvent = nullptr;
    decltype(&mpv_render_context_create) RenderContextCreate = nullptr;
    decltype(&mpv_render_context_render) RenderContextRender = nullptr;
    decltype(&mpv_render_context_free) RenderContextFree = nullptr;
};

template <class Function>
bool MpvLookUp(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loads the library and looks up every function; false, with the loader's reason in why, when the
// library or one of them is missing. The library stays in the process once loaded (a player that
// ends may leave threads of the library behind, which still run its code).
bool MpvApiLoad(TMpvApi& api, std::string& why, int flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)
{
    void* library = nullptr;
    for (const char* name : kMpvLibraries)
        if ((library = dlopen(name, flags)) != nullptr)
            break;
    if (library == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : "libmpv not found";
        return false;
    }
    const bool found = MpvLookUp(library, "mpv_create", api.Create) &&
                       MpvLookUp(library, "mpv_initialize", api.Initialize) &&
                       MpvLookUp(library, "mpv_terminate_destroy", api.TerminateDestroy) &&
                       MpvLookUp(library, "mpv_set_option_string", api.SetOptionString) &&
                       MpvLookUp(library, "mpv_set_property", api.SetProperty) &&
                       MpvLookUp(library, "mpv_command", api.Command) &&
                       MpvLookUp(library, "mpv_wait_event", api.WaitEvent) &&
                       MpvLookUp(library, "mpv_render_context_create", api.RenderContextCreate) &&
                       MpvLookUp(library, "mpv_render_context_render", api.RenderContextRender) &&
                       MpvLookUp(library, "mpv_render_context_free", api.RenderContextFree);
    if (!found) {
        why = "libmpv lacks a function the player needs";
        return false;
    }
    return true;
}

void* GetProcAddress(void*, const char* name) { return SDL_GL_GetProcAddress(name); }

class MpvPlayer : public TMediaPlayer {
public:
    explicit MpvPlayer(std::string audioOutput) : audioOutput_(std::move(audioOutput)) {}
    ~MpvPlayer() override
    {
        if (render_ != nullptr)
            api_.RenderContextFree(render_);
        if (mpv_ != nullptr)
            api_.TerminateDestroy(mpv_);
    }

    void SetUrl(std::string_view url) override
    {
        current_ = -1;
        const std::optional<std::string> path = GameResolvePath(url);
        // Nothing to open, or no engine to play it: report a stop, which ends the video at the
        // next watch.
        if (!path || path->empty() || !Start()) {
            SetState(kPlayStateStopped);
            return;
        }
        EnsureRenderContext();
        SetState(kPlayStateTransitioning);
        awaitingStart_ = true;
        const char* cmd[] = {"loadfile", path->c_str(), "replace", nullptr};
        if (api_.Command(mpv_, cmd) < 0) {
            awaitingStart_ = false;
            SetState(kPlayStateStopped);
        }
    }

    void Close() override
    {
        StopPlayback();
        SetState(kPlayStateUndefined);
    }

    void Stop() override
    {
        StopPlayback();
        SetState(kPlayStateStopped);
    }

    int32_t PlayState() const override { return state_; }

    void SetVolume(int32_t volume) override
    {
        volume_ = volume < 0 ? 0 : volume > 100 ? 100 : volume;
        ApplyVolume();
    }

    int32_t Volume() const override { return volume_; }

    void Poll() override
    {
        Report();
        while (mpv_ != nullptr) {
            const mpv_event* event = api_.WaitEvent(mpv_, 0);
            if (event->event_id == MPV_EVENT_NONE)
                break;
            HandleEvent(*event);
            Report();
        }
    }

    void SetPlayStateHandler(std::function<void(int32_t)> handler) override { handler_ = std::move(handler); }

    void Render(int32_t width, int32_t height) override
    {
        EnsureRenderContext();
        if (render_ == nullptr)
            return;
        mpv_opengl_fbo fbo{0, width, height, 0};
        int flipY = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        api_.RenderContextRender(render_, params);
    }

    bool Started() const override { return mpv_ != nullptr; }

private:
    // Loads the library and starts the engine, once; a failure is told and tried again at the next
    // video, so that a video that cannot be played is skipped as a missing file is.
    bool Start()
    {
        if (mpv_ != nullptr)
            return true;
        std::string why;
        if (!MpvApiLoad(api_, why)) {
            std::fprintf(stderr, "video: no video player (%s); the video is skipped\n", why.c_str());
            return false;
        }
        mpv_handle* mpv = api_.Create();
        if (mpv == nullptr) {
            std::fprintf(stderr, "video: the video player could not be created; the video is skipped\n");
            return false;
        }
        const std::pair<const char*, const char*> options[] = {
            {"config", "no"},
            {"idle", "yes"},
            {"vo", "libmpv"},
            {"terminal", "no"},
            {"input-default-bindings", "no"},
            {"input-vo-keyboard", "no"},
            {"osc", "no"},
            {"keep-open", "no"},
            {"audio-display", "no"},
            // Without a sound device the video plays silently instead of failing.
            {"audio-fallback-to-null", "yes"},
            // No hardware decoder's interop is loaded with the drawing context (videos are
            // decoded on the processor, the library's default): loading them probes the machine's
            // GPU libraries and prints a line for each one missing ("Cannot load libcuda.so.1") at
            // every video. Sanitized builds keep the library's default: without the interops' start
            // on the main thread, the leak checker's scan of that thread's dynamic TLS at exit
            // crashes on the GL driver's block (the line printed does no harm there).
#ifndef ZEL_SANITIZED
            {"gpu-hwdec-interop", "no"},
#endif
        };
        for (const auto& [name, value] : options)
            api_.SetOptionString(mpv, name, value);
        // The system's sound servers or its sound card, else silence; never outputs that open
        // windows or libraries of their own.
        api_.SetOptionString(mpv, "ao", audioOutput_.empty() ? "pipewire,pulse,alsa,null" : audioOutput_.c_str());
        if (api_.Initialize(mpv) < 0) {
            api_.TerminateDestroy(mpv);
            std::fprintf(stderr, "video: the video player could not be started; the video is skipped\n");
            return false;
        }
        mpv_ = mpv;
        ApplyVolume();
        return true;
    }

    // mpv's volume scale is cubic in amplitude; the game's 0 to 100 is meant as a linear share of
    // full loudness, so 50 gives half the amplitude.
    void ApplyVolume()
    {
        if (mpv_ == nullptr)
            return;
        double mpvVolume = 100.0 * std::cbrt(volume_ / 100.0);
        api_.SetProperty(mpv_, "volume", MPV_FORMAT_DOUBLE, &mpvVolume);
    }

    void EnsureRenderContext()
    {
        // Without SDL's video the context query itself fails and leaves an error record behind.
        if (mpv_ == nullptr || render_ != nullptr || renderFailed_ || SDL_WasInit(SDL_INIT_VIDEO) == 0 ||
            SDL_GL_GetCurrentContext() == nullptr)
            return;
        mpv_opengl_init_params gl{GetProcAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, apiType},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (api_.RenderContextCreate(&render_, mpv_, params) < 0) {
            render_ = nullptr;
            renderFailed_ = true;
            std::fprintf(stderr, "video: no picture, mpv could not draw into the game's OpenGL context\n");
        }
    }

    // Each change is reported on its own, so a file that opens and ends between two polls still
    // shows its playing state.
    void Report()
    {
        std::vector<int32_t> changes;
        changes.swap(pending_);
        for (const int32_t state : changes)
            if (handler_)
                handler_(state);
    }

    // Changes made by the calls above wait for the next poll, as the handler must never run
    // inside them.
    void SetState(int32_t state)
    {
        if (state == state_)
            return;
        state_ = state;
        pending_.push_back(state);
    }

    void StopPlayback()
    {
        awaitingStart_ = false;
        current_ = -1;
        if (mpv_ == nullptr)
            return;
        const char* cmd[] = {"stop", nullptr};
        api_.Command(mpv_, cmd);
    }

    // Only the events of the file opened last count: the end of a file that was stopped or
    // replaced arrives later and must not end the next video.
    void HandleEvent(const mpv_event& event)
    {
        switch (event.event_id) {
        case MPV_EVENT_START_FILE:
            if (awaitingStart_) {
                awaitingStart_ = false;
                current_ = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
                SetState(kPlayStateTransitioning);
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            if (current_ >= 0)
                SetState(kPlayStatePlaying);
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (current_ >= 0 && end->playlist_entry_id == current_) {
                current_ = -1;
                SetState(end->reason == MPV_END_FILE_REASON_EOF ? kPlayStateMediaEnded : kPlayStateStopped);
            }
            break;
        }
        default:
            break;
        }
    }

    const std::string audioOutput_;
    TMpvApi api_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    bool renderFailed_ = false;
    bool awaitingStart_ = false;
    int64_t current_ = -1;
    int32_t state_ = kPlayStateUndefined;
    std::vector<int32_t> pending_;
    int32_t volume_ = 100;
    std::function<void(int32_t)> handler_;
};

} // namespace

bool MediaPlayerInstalled()
{
    // Loading the library to see that it is there would leave much of it behind, since several of
    // the libraries it brings cannot be unloaded again: a child process of its own loads it instead
    // and goes with everything it loaded. The game calls this first thing, with one thread.
    //
    // The child gives its answer through a pipe, not its exit status: a parent that ignores SIGCHLD
    // (some desktop launchers and service managers do, and the setting survives exec) has the
    // system reap the child by itself, and no status is left to wait for.
    const auto loads = [] {
        TMpvApi api;
        std::string why;
        return MpvApiLoad(api, why, RTLD_LAZY | RTLD_LOCAL);
    };
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return loads();
    const pid_t child = fork();
    if (child < 0) {
        close(answer[0]);
        close(answer[1]);
        return loads();
    }
    if (child == 0) {
        close(answer[0]);
        const char found = loads() ? 1 : 0;
        _exit(write(answer[1], &found, 1) == 1 ? 0 : 1);
    }
    close(answer[1]);
    // A child that dies while loading (a damaged library) writes nothing: no player.
    char found = 0;
    ssize_t got;
    while ((got = read(answer[0], &found, 1)) < 0 && errno == EINTR) {
    }
    close(answer[0]);
    // Collects the child where the system has not done so already.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return got == 1 && found == 1;
}

std::unique_ptr<TMediaPlayer> MediaPlayerCreate(std::string_view audioOutput)
{
    return std::make_unique<MpvPlayer>(std::string(audioOutput));
}
