// The sound state of the game: the current sound bank with its samples and voice sequences, the
// eight effect slots, the sequence positions remembered per bank, the subtitle table and the two
// music voices. Every operation is a free procedure taking the sound record first; all playing
// goes through the sound library the record points to.
#pragma once

#include "../platform/sound_library.h"
#include "../platform/stream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kSoundSlots = 8;
constexpr int kCommentCount = 2048;
constexpr size_t kCommentBytes = 256;
constexpr int kMusicVoices = 2;
// A track hands over to the next one when less than this remains of it.
constexpr int32_t kMusicLeadMs = 4000;

struct TzelSoundSlot {
    int32_t SampleIndex = 0;
    int32_t Channel = 0;
    int32_t SampleHandle = 0;
    float X = 0;
    float Y = 0;
    float Radius = 0;
    bool Positional = false;
    bool DayNight = false;
    bool Inverse = false;
};

struct TzelSoundSample {
    ShortString<32> FileName;
    ShortString<32> Name;
    bool Looped = false;
    int32_t Handle = 0;
    int32_t CommentIndex = 0;
};

struct TzelSoundSeq {
    std::vector<int32_t> Items;
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    ShortString<32> Name;
    bool Looped = false;
    int32_t Position = 0;
};

struct TzelSoundSeqGroup {
    ShortString<64> Name;
    std::vector<TzelSoundSeq> Seqs;
    int32_t Count() const { return static_cast<int32_t>(Seqs.size()); }
};

struct TzelBMSamplesGroup {
    ShortString<32> Name;
    std::vector<int32_t> Items;
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    int32_t Current = -1;
    bool RandomStart = true;
};

struct TzelBackMusic {
    // Where the music plays; the sound record hands its own library down in SoundInit.
    TSoundLibrary* Library = nullptr;
    std::array<int32_t, kMusicVoices> Channels{};
    std::array<bool, kMusicVoices> FadingOut{};
    std::array<float, kMusicVoices> Levels{};
    std::vector<int32_t> Samples;
    int32_t SampleCount() const { return static_cast<int32_t>(Samples.size()); }
    int32_t CurrentSample = -1;
    int32_t CurrentVoice = -1;
    int32_t Volume = 100;
    std::vector<TzelBMSamplesGroup> Groups;
    int32_t GroupCount() const { return static_cast<int32_t>(Groups.size()); }
    int32_t CurrentGroup = -1;
};

struct TzelSound {
    // Set by the game shell before SoundInit; null plays nothing.
    TSoundLibrary* Library = nullptr;
    std::array<TzelSoundSlot, kSoundSlots> Slots{};
    std::vector<TzelSoundSample> Samples;
    int32_t SampleCount() const { return static_cast<int32_t>(Samples.size()); }
    std::vector<TzelSoundSeq> Seqs;
    int32_t SeqCount() const { return static_cast<int32_t>(Seqs.size()); }
    std::vector<TzelSoundSeqGroup> SeqGroups;
    int32_t SeqGroupCount() const { return static_cast<int32_t>(SeqGroups.size()); }
    ShortString<50> BankName;
    // The subtitle table: entry n is the text of every sample whose CommentIndex is n. Its size is
    // fixed, so it lives in the record: a record made anew costs no allocation.
    std::array<ShortString<255>, kCommentCount> Comments{};
    int32_t SoundVolume = 100;
    TzelBackMusic Music;
};

// The library the record plays through (a silent one while none is set).
TSoundLibrary& SoundLibraryOf(const TzelSound& sound);

// --- Samples, banks and effect slots ---------------------------------------------------------

void SoundInit(TzelSound& sound);
// Loads the bank file at path ("SFX\" + bank name) unless it is the current bank already. A missing
// file raises FileOpenError, a short or corrupt one ReadError, both before anything has changed.
void SoundLoadBank(TzelSound& sound, std::string_view path);
// The reading step of SoundLoadBank: the whole file is read before the old bank is let go.
void SoundLoadBankFromStream(TzelSound& sound, Stream& in);
// Lets the current bank go, as before any bank was loaded: no samples, no sequences, an empty
// BankName. Its sequence positions are remembered in its group first, as a bank change does.
void SoundUnloadBank(TzelSound& sound);
TzelSoundSample SoundSampleRead(Stream& in);
void SoundSampleLoad(TzelSound& sound, TzelSoundSample& sample);
void SoundSampleUnload(TzelSound& sound, TzelSoundSample& sample);
void SoundUnloadSamples(TzelSound& sound);
int32_t SoundFindSample(const TzelSound& sound, std::string_view name);
void SoundPlaySample(TzelSound& sound, int32_t index);
void SoundPlayPositional(TzelSound& sound, int32_t index, float x, float y, float radius);
void SoundPlayDayNight(TzelSound& sound, int32_t index, bool inverse);
void SoundStopSample(TzelSound& sound, int32_t index);
void SoundStopSampleHandle(TzelSound& sound, int32_t handle);
int32_t SoundSampleLengthMs(TzelSound& sound, int32_t index);
int32_t SoundFindFreeSlot(TzelSound& sound);
void SoundStopSlots(TzelSound& sound);
void SoundPauseSlots(TzelSound& sound, bool pause);
void SoundUpdatePositional(TzelSound& sound, float lx, float ly);
void SoundUpdateDayNight(TzelSound& sound, int32_t level);
void SoundUpdateMusic(TzelSound& sound, float dt);
// The subtitle text of a sample, empty when it has none or its index lies outside the table.
std::string_view SoundSampleComment(const TzelSound& sound, int32_t index);

// --- Sequences, sequence groups and the subtitle table ----------------------------------------

// Reads "SFX\Comments\" + name: the raw table image, as many entries as the file holds.
void SoundLoadComments(TzelSound& sound, std::string_view name);
void SoundCommentsRead(TzelSound& sound, Stream& in);
TzelSoundSeq SoundSeqRead(Stream& in);
void SoundSeqWrite(const TzelSoundSeq& seq, Stream& out);
int32_t SoundFindSeq(const TzelSound& sound, std::string_view name);
int32_t SoundSeqPlayNext(TzelSound& sound, int32_t index);
std::string_view SoundSeqNextComment(TzelSound& sound, int32_t index);
int32_t SoundSeqNextSampleHandle(TzelSound& sound, int32_t index);
bool SoundSeqHasMore(const TzelSound& sound, std::string_view name);
void SoundResetSeqPositions(TzelSound& sound);
void SoundAddSeqGroup(TzelSound& sound, std::string_view name);
int32_t SoundFindSeqGroup(const TzelSound& sound, std::string_view name);
void SoundStoreSeqPositions(TzelSound& sound);
void SoundRestoreSeqPositions(TzelSound& sound, int32_t group);
void SoundClearSeqGroups(TzelSound& sound);

// --- Music channels ----------------------------------------------------------------------------

void MusicInit(TzelBackMusic& music);
void MusicAddSample(TzelBackMusic& music, std::string_view name);
void MusicAddGroup(TzelBackMusic& music, std::string_view name);
int32_t MusicFindGroup(const TzelBackMusic& music, std::string_view name);
void MusicGroupAddSample(TzelBMSamplesGroup& group, int32_t index);
void MusicGroupAdvance(TzelBMSamplesGroup& group);
void MusicSelectGroup(TzelBackMusic& music, int32_t group);
void MusicPlayNext(TzelBackMusic& music);
void MusicFadeOutAll(TzelBackMusic& music);
void MusicStartVoice(TzelBackMusic& music, int32_t index);
void MusicTick(TzelBackMusic& music, float dt);

// --- Sound blocks of save games ------------------------------------------------------------------

constexpr size_t kSaveSlotBytes = 39;

// The remembered sequence groups, the current bank's included with its live positions.
void SoundSaveSeqGroups(TzelSound& sound, Stream& out);
// The eight effect slots with what the library says of their channels now.
void SoundSaveSlots(TzelSound& sound, Stream& out);
// Replaces the groups with the saved ones and takes the current bank's positions from them. A
// short or damaged block raises ReadError.
void SoundLoadSeqGroups(TzelSound& sound, Stream& in);
// Stops every slot and starts again those saved as playing, at their saved position and volume.
void SoundLoadSlots(TzelSound& sound, Stream& in);
