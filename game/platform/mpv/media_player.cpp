// The media player on libmpv. Video is drawn through mpv's render API into the game's own GL
// context, so no second window ever appears; mpv's own configuration and key bindings are off so a
// user's settings cannot change how the game behaves.
#include "game/platform/files.h"
#include "game/platform/media_player.h"

#include <SDL.h>
#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void* GetProcAddress(void*, const char* name) { return SDL_GL_GetProcAddress(name); }

class MpvPlayer : public TMediaPlayer {
public:
    explicit MpvPlayer(mpv_handle* mpv) : mpv_(mpv) {}
    ~MpvPlayer() override
    {
        if (render_ != nullptr)
            mpv_render_context_free(render_);
        mpv_terminate_destroy(mpv_);
    }

    void SetUrl(std::string_view url) override
    {
        EnsureRenderContext();
        current_ = -1;
        const std::optional<std::string> path = GameResolvePath(url);
        if (!path || path->empty()) {
            // Nothing to open: report a stop, which ends the video at the next watch.
            SetState(kPlayStateStopped);
            return;
        }
        SetState(kPlayStateTransitioning);
        awaitingStart_ = true;
        const char* cmd[] = {"loadfile", path->c_str(), "replace", nullptr};
        if (mpv_command(mpv_, cmd) < 0) {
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

    // mpv's volume scale is cubic in amplitude; the game's 0 to 100 is meant as a linear share of
    // full loudness, so 50 gives half the amplitude.
    void SetVolume(int32_t volume) override
    {
        volume_ = volume < 0 ? 0 : volume > 100 ? 100 : volume;
        double mpvVolume = 100.0 * std::cbrt(volume_ / 100.0);
        mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &mpvVolume);
    }

    int32_t Volume() const override { return volume_; }

    void Poll() override
    {
        Report();
        for (;;) {
            const mpv_event* event = mpv_wait_event(mpv_, 0);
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
        mpv_render_context_render(render_, params);
    }

private:
    void EnsureRenderContext()
    {
        // Without SDL's video the context query itself fails and leaves an error record behind.
        if (render_ != nullptr || renderFailed_ || SDL_WasInit(SDL_INIT_VIDEO) == 0 ||
            SDL_GL_GetCurrentContext() == nullptr)
            return;
        mpv_opengl_init_params gl{GetProcAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, apiType},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&render_, mpv_, params) < 0) {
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
        const char* cmd[] = {"stop", nullptr};
        mpv_command(mpv_, cmd);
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

    mpv_handle* mpv_;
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

std::unique_ptr<TMediaPlayer> MediaPlayerCreate(std::string_view audioOutput)
{
    mpv_handle* mpv = mpv_create();
    if (mpv == nullptr)
        return nullptr;
    const std::string ao(audioOutput);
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
    };
    for (const auto& [name, value] : options)
        mpv_set_option_string(mpv, name, value);
    // The system's sound servers or its sound card, else silence; never outputs that open windows
    // or libraries of their own.
    mpv_set_option_string(mpv, "ao", ao.empty() ? "pipewire,pulse,alsa,null" : ao.c_str());
    if (mpv_initialize(mpv) < 0) {
        mpv_terminate_destroy(mpv);
        return nullptr;
    }
    return std::make_unique<MpvPlayer>(mpv);
}
