#define AL_ALEXT_PROTOTYPES
#include "openal_sound.h"
#include "sound_decode.h"

#include "../files.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

// OGG files longer than this are not decoded whole but streamed in chunks while they play, so
// that starting a music track costs no more than starting a voice line.
constexpr int64_t kStreamAboveSeconds = 8;
constexpr int32_t kChunkFrames = 8192;
constexpr size_t kChunksAhead = 6;

// Channels alive at once; a start beyond that gives channel 0. The engine needs about a dozen.
constexpr size_t kMaxChannels = 96;

static_assert(kSoundMaxFrames == int64_t(TOpenALSoundLibrary::kRate) * 60 * 15, "the decoders' cut is 15 minutes");

} // namespace

struct TOpenALSoundLibrary::Impl {
    struct Sample {
        std::vector<uint8_t> File; // OGG bytes: until decoded, or for good when streamed
        int32_t Channels = 0;
        int32_t Rate = 0;
        int64_t Frames = 0;
        bool Streamed = false;
        bool Decoded = false;
        // The sound split into a left-only and a right-only stereo buffer, so that each side can
        // get its own gain without the mixer's spatial panning.
        ALuint Buffers[2] = {0, 0};
    };
    // One piece of a streamed sound, as the same left-only and right-only pair.
    struct Chunk {
        ALuint Buffers[2] = {0, 0};
        int32_t Frames = 0;
    };
    // The decoder of one channel that streams its sample.
    struct OggReader {
        MemoryFile File;
        OggVorbis_File Vf{};
        bool Open = false;
        ~OggReader()
        {
            if (Open)
                ov_clear(&Vf);
        }
    };
    struct Channel {
        int32_t Sample = 0;
        ALuint Sources[2] = {0, 0};
        int32_t Volume = 100;
        int32_t Pan = 50;
        bool Loop = false;
        // A channel held before its start keeps the position it was given: the mixer reports
        // offsets only once a source plays.
        int32_t HeldOffset = 0;
        // Streaming: the decoder, the chunks on the sources, spare ones, and the frames of the
        // chunks already played and taken off.
        std::unique_ptr<OggReader> Reader;
        std::deque<Chunk> Queued;
        std::vector<Chunk> Spare;
        int64_t BaseFrames = 0;
        bool Eof = false;
        bool Running = false; // started and not paused: a starved stream is restarted
        // Paused by its caller. Kept here rather than read from the mixer: moving a stream takes its
        // chunks off the sources, which leaves them in their initial state, not paused.
        bool Paused = false;
    };

    TSoundOutput Output;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool RealDevice = false;
    std::map<int32_t, Sample> Samples;
    std::map<int32_t, Channel> Channels;
    int32_t NextSample = 1;
    int32_t NextChannel = 1;
    // Streams are fed from a thread of their own (and the silent fallback mixes there too), so
    // every call takes this lock.
    std::recursive_mutex Mutex;
    std::thread Worker;
    std::atomic<bool> WorkerRun{false};

    explicit Impl(TSoundOutput output) : Output(output) {}

    ~Impl()
    {
        if (Worker.joinable()) {
            WorkerRun = false;
            Worker.join();
        }
        if (Context) {
            Use();
            while (!Channels.empty())
                Drop(Channels.begin());
            for (auto& [id, s] : Samples)
                if (s.Decoded)
                    alDeleteBuffers(2, s.Buffers);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(Context);
        }
        if (Device)
            alcCloseDevice(Device);
    }

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(Mutex); }

    // Several libraries may live at once in tests: each call works on its own context.
    bool Use()
    {
        if (!Context)
            return false;
        if (alcGetCurrentContext() != Context)
            alcMakeContextCurrent(Context);
        return true;
    }

    bool OpenLoopback()
    {
        Device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!Device)
            return false;
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
        Context = alcCreateContext(Device, attrs);
        return Context != nullptr;
    }

    void Open()
    {
        if (Output == TSoundOutput::Device) {
            Device = alcOpenDevice(nullptr);
            if (Device) {
                const ALCint attrs[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
                Context = alcCreateContext(Device, attrs);
                if (Context) {
                    RealDevice = true;
                } else {
                    alcCloseDevice(Device);
                    Device = nullptr;
                }
            }
        }
        if (!Context && !OpenLoopback())
            return;
        alcMakeContextCurrent(Context);
        alDistanceModel(AL_NONE);
        if (Output == TSoundOutput::Device) {
            WorkerRun = true;
            Worker = std::thread([this] { RunWorker(); });
        }
    }

    // Feeds the streams every few milliseconds; without a device it also runs the mixer in real
    // time, so that channels still come to their end.
    void RunWorker()
    {
        std::vector<float> scratch;
        auto last = std::chrono::steady_clock::now();
        while (WorkerRun) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto lock = Lock();
            Use();
            FeedAll();
            if (RealDevice)
                continue;
            const auto now = std::chrono::steady_clock::now();
            const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            const int frames = int(us * kRate / 1000000);
            if (frames <= 0)
                continue;
            last += std::chrono::microseconds(int64_t(frames) * 1000000 / kRate);
            scratch.resize(size_t(frames) * 2);
            alcRenderSamplesSOFT(Device, scratch.data(), frames);
        }
    }

    Sample* FindSample(int32_t id)
    {
        const auto it = Samples.find(id);
        return it == Samples.end() ? nullptr : &it->second;
    }

    bool Decode(Sample& s)
    {
        if (s.Decoded || s.Streamed)
            return true;
        TDecodedSound pcm = SoundDecodeOgg(s.File);
        s.File.clear();
        s.File.shrink_to_fit();
        if (pcm.Frames.empty())
            return false;
        return Upload(s, pcm);
    }

    // Splits interleaved frames into a left-only and a right-only stereo picture of them.
    static void SplitSides(const int16_t* frames, size_t count, int32_t channels, std::vector<int16_t>& side, int k)
    {
        const int from = channels == 2 ? k : 0;
        side.assign(count * 2, 0);
        for (size_t f = 0; f < count; ++f)
            side[f * 2 + size_t(k)] = frames[f * size_t(channels) + size_t(from)];
    }

    bool Upload(Sample& s, const TDecodedSound& pcm)
    {
        const size_t frames = pcm.Frames.size() / size_t(pcm.Channels);
        std::vector<int16_t> side;
        alGenBuffers(2, s.Buffers);
        for (int k = 0; k < 2; ++k) {
            SplitSides(pcm.Frames.data(), frames, pcm.Channels, side, k);
            alBufferData(s.Buffers[k], AL_FORMAT_STEREO16, side.data(), ALsizei(side.size() * 2), pcm.Rate);
        }
        s.Channels = pcm.Channels;
        s.Rate = pcm.Rate;
        s.Frames = int64_t(frames);
        s.Decoded = alGetError() == AL_NO_ERROR;
        return s.Decoded;
    }

    // Decodes the next chunk of a stream; 0 frames at its end.
    static int32_t ReadChunk(OggReader& r, int32_t channels, std::vector<int16_t>& pcm)
    {
        pcm.resize(size_t(kChunkFrames) * size_t(channels));
        size_t got = 0;
        int section = 0;
        while (got < pcm.size()) {
            const long n = ov_read(&r.Vf, reinterpret_cast<char*>(pcm.data() + got), int((pcm.size() - got) * 2), 0, 2,
                                   1, &section);
            if (n == OV_HOLE)
                continue;
            if (n <= 0)
                break;
            const vorbis_info* now = ov_info(&r.Vf, section);
            if (!now || now->channels != channels)
                break;
            got += size_t(n) / 2;
        }
        return int32_t(got / size_t(channels));
    }

    static ALint SourceInt(const Channel& c, ALenum what)
    {
        ALint value = 0;
        alGetSourcei(c.Sources[0], what, &value);
        return value;
    }

    // Takes the played chunks off a streaming channel, queues new ones up to a second ahead and
    // restarts a stream that ran dry before its end.
    void Feed(Channel& c)
    {
        const Sample* s = FindSample(c.Sample);
        if (!c.Reader || !s)
            return;
        ALint processed[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            alGetSourcei(c.Sources[k], AL_BUFFERS_PROCESSED, &processed[k]);
        for (ALint i = 0; i < std::min(processed[0], processed[1]) && !c.Queued.empty(); ++i) {
            Chunk chunk = c.Queued.front();
            c.Queued.pop_front();
            for (int k = 0; k < 2; ++k)
                alSourceUnqueueBuffers(c.Sources[k], 1, &chunk.Buffers[k]);
            c.BaseFrames += chunk.Frames;
            c.Spare.push_back(chunk);
        }
        std::vector<int16_t> pcm, side;
        bool rewound = false;
        while (c.Queued.size() < kChunksAhead && !c.Eof) {
            const int32_t frames = ReadChunk(*c.Reader, s->Channels, pcm);
            if (frames == 0) {
                // A looped stream starts again; one that gives nothing even from its start ends.
                if (c.Loop && !rewound && ov_pcm_seek(&c.Reader->Vf, 0) == 0) {
                    rewound = true;
                    continue;
                }
                c.Eof = true;
                break;
            }
            rewound = false;
            Chunk chunk;
            if (c.Spare.empty()) {
                alGenBuffers(2, chunk.Buffers);
            } else {
                chunk = c.Spare.back();
                c.Spare.pop_back();
            }
            chunk.Frames = frames;
            for (int k = 0; k < 2; ++k) {
                SplitSides(pcm.data(), size_t(frames), s->Channels, side, k);
                alBufferData(chunk.Buffers[k], AL_FORMAT_STEREO16, side.data(), ALsizei(side.size() * 2), s->Rate);
                alSourceQueueBuffers(c.Sources[k], 1, &chunk.Buffers[k]);
            }
            c.Queued.push_back(chunk);
        }
        if (c.Running && SourceInt(c, AL_SOURCE_STATE) == AL_STOPPED && !c.Queued.empty())
            alSourcePlayv(2, c.Sources);
    }

    void FeedAll()
    {
        for (auto& [id, c] : Channels)
            if (c.Reader)
                Feed(c);
    }

    // A channel that has run to its end is gone: it answers like channel 0.
    bool Ended(Channel& c)
    {
        Feed(c);
        if (SourceInt(c, AL_SOURCE_STATE) != AL_STOPPED)
            return false;
        return !c.Reader || (c.Eof && c.Queued.empty());
    }

    Channel* FindChannel(int32_t id)
    {
        if (id == 0 || !Use())
            return nullptr;
        const auto it = Channels.find(id);
        if (it == Channels.end())
            return nullptr;
        if (Ended(it->second)) {
            Drop(it);
            return nullptr;
        }
        return &it->second;
    }

    void Drop(std::map<int32_t, Channel>::iterator it)
    {
        Channel& c = it->second;
        alSourceStopv(2, c.Sources);
        alDeleteSources(2, c.Sources);
        for (const Chunk& chunk : c.Queued)
            alDeleteBuffers(2, chunk.Buffers);
        for (const Chunk& chunk : c.Spare)
            alDeleteBuffers(2, chunk.Buffers);
        Channels.erase(it);
    }

    void DropChannelsOf(int32_t sample)
    {
        for (auto it = Channels.begin(); it != Channels.end();) {
            auto next = std::next(it);
            if (it->second.Sample == sample)
                Drop(it);
            it = next;
        }
    }

    void SweepEnded()
    {
        for (auto it = Channels.begin(); it != Channels.end();) {
            auto next = std::next(it);
            if (Ended(it->second))
                Drop(it);
            it = next;
        }
    }

    static void ApplyGain(const Channel& c)
    {
        const float volume = float(std::clamp(c.Volume, 0, 100)) / 100.0f;
        const float pan = float(std::clamp(c.Pan, 0, 100));
        const float left = std::min(1.0f, (100.0f - pan) / 50.0f);
        const float right = std::min(1.0f, pan / 50.0f);
        alSourcef(c.Sources[0], AL_GAIN, volume * left);
        alSourcef(c.Sources[1], AL_GAIN, volume * right);
    }

    int64_t Frames(const Channel& c)
    {
        const Sample* s = FindSample(c.Sample);
        return s ? s->Frames : 0;
    }

    // Moves a stream to a frame: what is queued goes, and decoding goes on from there.
    void Seek(Channel& c, int32_t position)
    {
        alSourceRewindv(2, c.Sources);
        for (int k = 0; k < 2; ++k)
            alSourcei(c.Sources[k], AL_BUFFER, 0);
        for (const Chunk& chunk : c.Queued)
            c.Spare.push_back(chunk);
        c.Queued.clear();
        ov_pcm_seek(&c.Reader->Vf, position);
        c.BaseFrames = position;
        c.Eof = false;
        Feed(c);
    }

    void Play(Channel& c)
    {
        c.Running = true;
        c.Paused = false;
        alSourcePlayv(2, c.Sources);
    }
};

TOpenALSoundLibrary::TOpenALSoundLibrary(TSoundOutput output) : impl_(std::make_unique<Impl>(output)) {}

TOpenALSoundLibrary::~TOpenALSoundLibrary() = default;

bool TOpenALSoundLibrary::HasDevice() const
{
    return impl_->RealDevice;
}

std::vector<float> TOpenALSoundLibrary::Render(int frames)
{
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (impl_->Output != TSoundOutput::Loopback || !impl_->Device)
        return out;
    // In slices no longer than a chunk, so that streams are fed as they would be in real time.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kChunkFrames);
        const auto lock = impl_->Lock();
        impl_->Use();
        impl_->FeedAll();
        alcRenderSamplesSOFT(impl_->Device, out.data() + size_t(done) * 2, n);
        done += n;
    }
    return out;
}

void TOpenALSoundLibrary::Init()
{
    const auto lock = impl_->Lock();
    if (!impl_->Device)
        impl_->Open();
}

int32_t TOpenALSoundLibrary::SampleLoadFile(std::string_view gamePath)
{
    const auto lock = impl_->Lock();
    if (!impl_->Use())
        return 0;
    Stream file;
    try {
        file = GameFileRead(gamePath);
    } catch (const FileOpenError&) {
        return 0;
    }
    Impl::Sample sample;
    std::vector<uint8_t> bytes = file.TakeBytes();
    OggHeader header;
    if (OggProbe(bytes, header)) {
        sample.File = std::move(bytes);
        sample.Channels = header.Channels;
        sample.Rate = header.Rate;
        sample.Frames = header.Frames;
        sample.Streamed = header.Frames > int64_t(header.Rate) * kStreamAboveSeconds;
    } else {
        const TDecodedSound pcm = SoundDecodeWav(bytes);
        if (pcm.Frames.empty() || !impl_->Upload(sample, pcm))
            return 0;
    }
    const int32_t id = impl_->NextSample++;
    impl_->Samples.emplace(id, std::move(sample));
    return id;
}

void TOpenALSoundLibrary::SampleUnload(int32_t sample)
{
    const auto lock = impl_->Lock();
    Impl::Sample* s = impl_->FindSample(sample);
    if (!s || !impl_->Use())
        return;
    impl_->DropChannelsOf(sample);
    if (s->Decoded)
        alDeleteBuffers(2, s->Buffers);
    impl_->Samples.erase(sample);
}

int32_t TOpenALSoundLibrary::SamplePlay(int32_t sample, bool loop, bool start)
{
    const auto lock = impl_->Lock();
    Impl::Sample* s = impl_->FindSample(sample);
    if (!s || !impl_->Use() || !impl_->Decode(*s))
        return 0;
    impl_->SweepEnded();
    if (impl_->Channels.size() >= kMaxChannels)
        return 0;
    auto reader = std::make_unique<Impl::OggReader>();
    if (s->Streamed) {
        reader->File = MemoryFile{&s->File, 0};
        reader->Open = OggOpen(reader->Vf, reader->File);
        if (!reader->Open)
            return 0;
    }
    alGetError();
    ALuint sources[2] = {0, 0};
    alGenSources(2, sources);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    const int32_t id = impl_->NextChannel++;
    Impl::Channel& c = impl_->Channels[id];
    c.Sample = sample;
    c.Loop = loop;
    for (int k = 0; k < 2; ++k) {
        const ALuint src = sources[k];
        c.Sources[k] = src;
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src, AL_POSITION, 0, 0, 0);
        alSourcei(src, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        // A stream loops by decoding its start again, not by the mixer.
        if (!s->Streamed) {
            alSourcei(src, AL_BUFFER, ALint(s->Buffers[k]));
            alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }
    Impl::ApplyGain(c);
    if (s->Streamed) {
        c.Reader = std::move(reader);
        impl_->Feed(c);
    }
    if (start)
        impl_->Play(c);
    return id;
}

void TOpenALSoundLibrary::SampleStop(int32_t sample)
{
    const auto lock = impl_->Lock();
    if (sample != 0 && impl_->Use())
        impl_->DropChannelsOf(sample);
}

int32_t TOpenALSoundLibrary::SampleGetFileLengthMs(int32_t sample)
{
    const auto lock = impl_->Lock();
    const Impl::Sample* s = impl_->FindSample(sample);
    if (!s || s->Rate <= 0)
        return 0;
    return int32_t(std::lrint(double(s->Frames) * 1000.0 / double(s->Rate)));
}

void TOpenALSoundLibrary::ChannelStart(int32_t channel)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (c && !c->Paused && Impl::SourceInt(*c, AL_SOURCE_STATE) == AL_INITIAL)
        impl_->Play(*c);
}

void TOpenALSoundLibrary::ChannelStop(int32_t channel)
{
    const auto lock = impl_->Lock();
    if (impl_->FindChannel(channel))
        impl_->Drop(impl_->Channels.find(channel));
}

void TOpenALSoundLibrary::ChannelPause(int32_t channel, bool pause)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return;
    if (pause && Impl::SourceInt(*c, AL_SOURCE_STATE) == AL_PLAYING) {
        c->Running = false;
        c->Paused = true;
        alSourcePausev(2, c->Sources);
    } else if (!pause && c->Paused) {
        impl_->Play(*c);
    }
}

int32_t TOpenALSoundLibrary::ChannelStatus(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return 0;
    // A channel held before its start already belongs to its caller: it counts as playing.
    return c->Paused ? 2 : 1;
}

void TOpenALSoundLibrary::ChannelSetVolume(int32_t channel, int32_t volume)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return;
    c->Volume = volume;
    Impl::ApplyGain(*c);
}

int32_t TOpenALSoundLibrary::ChannelGetVolume(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    return c ? c->Volume : 0;
}

void TOpenALSoundLibrary::ChannelSetPan(int32_t channel, int32_t pan)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return;
    c->Pan = pan;
    Impl::ApplyGain(*c);
}

void TOpenALSoundLibrary::ChannelSetLoop(int32_t channel, bool loop)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return;
    c->Loop = loop;
    if (c->Reader) {
        // A stream that had already decoded its last chunk goes on from its start.
        if (loop && c->Eof && ov_pcm_seek(&c->Reader->Vf, 0) == 0)
            c->Eof = false;
        return;
    }
    for (const ALuint src : c->Sources)
        alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool TOpenALSoundLibrary::ChannelGetLoop(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    return c && c->Loop;
}

void TOpenALSoundLibrary::ChannelSetPlayPosition(int32_t channel, int32_t position)
{
    const auto lock = impl_->Lock();
    Impl::Channel* c = impl_->FindChannel(channel);
    if (!c || position < 0 || position >= impl_->Frames(*c))
        return;
    const ALint state = Impl::SourceInt(*c, AL_SOURCE_STATE);
    if (c->Reader) {
        impl_->Seek(*c, position);
        if (state == AL_PLAYING)
            impl_->Play(*c);
        return;
    }
    if (state == AL_INITIAL)
        c->HeldOffset = position;
    // Both sides move together: a playing pair is held while its offset changes.
    if (state == AL_PLAYING)
        alSourcePausev(2, c->Sources);
    for (const ALuint src : c->Sources)
        alSourcei(src, AL_SAMPLE_OFFSET, position);
    if (state == AL_PLAYING)
        alSourcePlayv(2, c->Sources);
}

int32_t TOpenALSoundLibrary::ChannelGetPlayPosition(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return 0;
    if (c->Reader) {
        const int64_t frames = impl_->Frames(*c);
        const int64_t at = c->BaseFrames + Impl::SourceInt(*c, AL_SAMPLE_OFFSET);
        return int32_t(frames > 0 ? at % frames : 0);
    }
    if (Impl::SourceInt(*c, AL_SOURCE_STATE) == AL_INITIAL)
        return c->HeldOffset;
    return Impl::SourceInt(*c, AL_SAMPLE_OFFSET);
}

int32_t TOpenALSoundLibrary::ChannelGetPlayPositionMs(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    if (!c)
        return 0;
    const Impl::Sample* s = impl_->FindSample(c->Sample);
    if (!s || s->Rate <= 0)
        return 0;
    const int32_t offset = ChannelGetPlayPosition(channel);
    return int32_t(std::lrint(double(offset) * 1000.0 / double(s->Rate)));
}

int32_t TOpenALSoundLibrary::ChannelGetLengthMs(int32_t channel)
{
    const auto lock = impl_->Lock();
    const Impl::Channel* c = impl_->FindChannel(channel);
    return c ? SampleGetFileLengthMs(c->Sample) : 0;
}
