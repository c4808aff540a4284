/*
 * Loads the numbered background-music wave files into a TWaveList and plays them one at a time.
 * WavePlaylistLoad reads each file's playing time with WavePlaylistReadLength before giving the
 * file to the sound library, and keeps a list entry even for files that fail.
 * WavePlaylistPlayTrack stops every channel, starts one track and puts its length in CurrentLength
 * for the caller's timer. WavePlaylistPlaying then asks the library whether that channel still
 * sounds. A list without a library plays through the silent one, and a channel of 0 marks an item
 * that is not playing.
 */
#include "backMusic.h"

#include "../platform/files.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Compares exactly four bytes, so the tag needs no terminating zero.
bool TagIs(const char (&tag)[4], const char* expected)
{
    return std::memcmp(tag, expected, 4) == 0;
}

// The library volume (0 to 100, linear amplitude) of a level in hundredths of a decibel.
int32_t LibraryVolume(int32_t centibels)
{
    // Amplitude is 10 to the power of decibels over 20, and decibels are centibels over 100, with
    // levels above 0 held at full: kWaveTrackVolume, -1600, gives 10^-0.8 ≈ 0.158, so the channel
    // gets 16.
    const double amplitude = std::pow(10.0, double(std::min(centibels, 0)) / 2000.0);
    return int32_t(std::nearbyint(100.0 * amplitude));
}

void StopItems(TWaveList& list)
{
    TSoundLibrary& library = list.Library ? *list.Library : SoundLibrarySilent();
    for (int32_t i = 0; i < list.Count(); ++i) {
        library.ChannelStop(list.Items[size_t(i)].Channel);
        // A zero channel is what makes WavePlaylistPlaying report false for this item afterwards.
        list.Items[size_t(i)].Channel = 0;
    }
}

} // namespace

std::string WavePlaylistTrackPath(int32_t track)
{
    char number[16];
    // File numbers start at 1: track 0 gives "01", and track 98, the last one kWaveTrackLimit
    // allows, gives "99".
    std::snprintf(number, sizeof number, "%02d", int(track + 1));
    return std::string("zelSound\\music\\_back_") + number + ".wav";
}

int32_t WavePlaylistReadLength(Stream& in)
{
    char tag[4];
    in.ReadBytes(tag, 4);
    if (!TagIs(tag, "RIFF"))
        throw ReadError("not a RIFF file");
    in.ReadUInt32();
    in.ReadBytes(tag, 4);
    if (!TagIs(tag, "WAVE"))
        throw ReadError("not a WAVE file");
    bool haveFormat = false;
    uint32_t bytesPerSecond = 0;
    for (;;) {
        in.ReadBytes(tag, 4);
        const uint32_t size = in.ReadUInt32();
        if (TagIs(tag, "fmt ")) {
            if (size < 16)
                throw ReadError("wave format too short");
            in.Skip(8); // format tag, channels, frame rate
            bytesPerSecond = in.ReadUInt32();
            in.Skip(size - 12);
            haveFormat = true;
        } else if (TagIs(tag, "data")) {
            if (!haveFormat)
                throw ReadError("wave data before its format");
            // The sound itself must be there too: a cut-off file is refused, not half played.
            in.Require(size);
            if (bytesPerSecond == 0)
                return 0;
            // A 441000-byte data chunk at 176400 bytes per second gives 2500 ms; a time too large
            // for int32 stays at INT32_MAX.
            const double ms = std::nearbyint(double(size) / double(bytesPerSecond) * 1000.0);
            return ms >= double(INT32_MAX) ? INT32_MAX : int32_t(ms);
        } else {
            in.Skip(size);
        }
        // RIFF pads odd-sized chunks to an even length; the pad byte is skipped only when the
        // stream still holds it.
        if (size & 1)
            in.Skip(std::min<size_t>(1, in.Remaining()));
    }
}

int32_t WavePlaylistCount(const TBackMusic& playlist)
{
    return playlist.WaveList ? playlist.WaveList->Count() : 0;
}

void WaveListClear(TWaveList& list)
{
    StopItems(list);
    TSoundLibrary& library = list.Library ? *list.Library : SoundLibrarySilent();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list.Items[size_t(i)].Sample != 0)
            library.SampleUnload(list.Items[size_t(i)].Sample);
    list.Items.clear();
}

void WavePlaylistLoad(TBackMusic& playlist, int32_t n)
{
    // Counts below 0 load nothing, and counts above 99 stop at the highest number the two-digit
    // file names hold.
    n = std::clamp(n, 0, kWaveTrackLimit);
    playlist.CurrentTrack = 0;
    // TrackLengths is sized even without a wave list, though WavePlaylistCount then stays 0 and
    // nothing can play.
    playlist.TrackLengths.assign(size_t(n), 0);
    playlist.PlaylistOn = false;
    if (playlist.WaveList == nullptr)
        return;
    TWaveList& list = *playlist.WaveList;
    WaveListClear(list);
    TSoundLibrary& library = list.Library ? *list.Library : SoundLibrarySilent();
    for (int32_t i = 0; i < n; ++i) {
        const std::string path = WavePlaylistTrackPath(i);
        TWaveItem item;
        // Music that cannot be read stays silent and the game goes on: the track keeps its place
        // with no sound and no length, so the timer still waits its 10 s gap after it.
        try {
            playlist.TrackLengths[size_t(i)] =
                GameFileReadWith("wave file", path, [](Stream& in) { return WavePlaylistReadLength(in); });
            // The sample is loaded only after its length was read, so a file that fails that read
            // never reaches the library and its item keeps Sample 0.
            item.Sample = library.SampleLoadFile(path);
        } catch (const FileOpenError&) {
        } catch (const ReadError&) {
        }
        list.Items.push_back(item);
    }
}

void WavePlaylistPlayTrack(TBackMusic& playlist, int32_t track)
{
    const int32_t count = WavePlaylistCount(playlist);
    // Nothing starts while the playlist is off; this procedure never switches it on.
    if (!playlist.PlaylistOn || count <= playlist.CurrentTrack)
        return;
    // A track that was never loaded touches nothing.
    if (track < 0 || track >= count || size_t(track) >= playlist.TrackLengths.size())
        return;
    TWaveList& list = *playlist.WaveList;
    TSoundLibrary& library = list.Library ? *list.Library : SoundLibrarySilent();
    // Stopping every item first keeps at most one track sounding.
    StopItems(list);
    TWaveItem& item = list.Items[size_t(track)];
    item.Volume = kWaveTrackVolume;
    item.Channel = library.SamplePlay(item.Sample, false, false);
    library.ChannelSetVolume(item.Channel, LibraryVolume(item.Volume));
    library.ChannelStart(item.Channel);
    // A track whose file could not be read gives a CurrentLength of 0.
    playlist.CurrentLength = playlist.TrackLengths[size_t(track)];
    playlist.CurrentTrack = track;
}

void WavePlaylistStop(TBackMusic& playlist)
{
    if (!playlist.PlaylistOn)
        return;
    if (playlist.WaveList != nullptr)
        StopItems(*playlist.WaveList);
    playlist.PlaylistOn = false;
}

bool WavePlaylistPlaying(const TBackMusic& playlist)
{
    if (!playlist.PlaylistOn || playlist.CurrentTrack < 0 || playlist.CurrentTrack >= WavePlaylistCount(playlist))
        return false;
    const TWaveList& list = *playlist.WaveList;
    TSoundLibrary& library = list.Library ? *list.Library : SoundLibrarySilent();
    const int32_t channel = list.Items[size_t(playlist.CurrentTrack)].Channel;
    return channel != 0 && library.ChannelStatus(channel) == 1;
}
