/*
 * Keeps a time of day that runs from 0 to 1 and, on each DayTimeUpdate, samples a six-key curve
 * per track to set the alpha or grey level of a material's diffuse colour. A track takes its curve
 * from the built-in table by kind when it is added. DayTimeDayLevel samples a curve of its own,
 * and the sun follows a fixed arc from the same time. DayTimeSave and DayTimeLoad write and read
 * the state in one fixed order, so the two must change together.
 */
#include "dayTime.h"

#include "../platform/scenegraph.h"
#include "../platform/stream.h"

#include <cmath>
#include <numbers>

namespace {

using TDayCurve = std::array<TzelDayKey, kDayTimeKeys>;

// Indexed by a track's kind when it is added; each curve's keys rise in time from 0 to 1, which
// the key searches rely on.
constexpr std::array<TDayCurve, kDayTimeCurves> kCurves = {{
    {{{0, 1}, {0.2f, 1}, {0.4f, 0}, {0.6f, 0}, {0.8f, 1}, {1, 1}}},
    {{{0, 0}, {0.25f, 0}, {0.5f, 1}, {0.85f, 1}, {0.95f, 0}, {1, 0}}},
    {{{0, 0}, {0.25f, 0}, {0.3f, 1}, {0.5f, 1}, {0.55f, 0}, {1, 0}}},
    {{{0, 0}, {0.7f, 0}, {0.75f, 1}, {0.9f, 1}, {0.98f, 0}, {1, 0}}},
    {{{0, 1}, {0.4f, 1}, {0.5f, 0}, {0.75f, 0}, {0.85f, 1}, {1, 1}}},
}};

constexpr TDayCurve kDayLevelCurve = {{{0, 1}, {0.2f, 1}, {0.4f, 0}, {0.8f, 0}, {0.9f, 1}, {1, 1}}};

// One saved track: the material, six keys of two floats each and the kind, as DayTimeSave writes
// them.
constexpr size_t kTrackBytes = 4 + kDayTimeKeys * 8 + 4;

// The straight line through the key before `next` and `next`, at time t. The first key has no
// key before it and holds its own value.
float Interpolate(const TDayCurve& keys, size_t next, float t)
{
    if (next >= keys.size())
        return keys.back().Value;
    if (next == 0)
        return keys[0].Value;
    const TzelDayKey& k1 = keys[next - 1];
    const TzelDayKey& k2 = keys[next];
    // Example on curve 0 at t = 0.3 with next = 2: a = (0 - 1) / (0.4 - 0.2) = -5, b = 0 + 5 * 0.4
    // = 2, value = -1.5 + 2 = 0.5.
    const float a = (k2.Value - k1.Value) / (k2.Time - k1.Time);
    const float b = k2.Value - a * k2.Time;
    return a * t + b;
}

float SunAngle(const TzelDayTime& day)
{
    // Runs from -0.1 pi at time 0 to -0.6 pi at time 1, a quarter turn over the day.
    return -std::numbers::pi_v<float> * (day.Time / 2 + 0.1f);
}

} // namespace

void DayTimeReset(TzelDayTime& day)
{
    day.Time = 0;
    // With Multiplier 1 a whole day takes 900 seconds.
    day.Speed = 1.0f / 900;
    day.Multiplier = 1;
    day.TrackCount = 0;
    day.Enabled = true;
}

void DayTimeClearTracks(TzelDayTime& day)
{
    // A disabled day comes back through the reset, which also enables it and sets the time to 0;
    // the keys stay in their slots either way and only the count drops.
    if (day.Enabled)
        day.TrackCount = 0;
    else
        DayTimeReset(day);
}

void DayTimeAddTrack(TzelDayTime& day, int32_t kind, int32_t material)
{
    // A full set of 32 tracks or a negative material drops the request without a word.
    if (material < 0 || day.TrackCount < 0 || day.TrackCount >= kDayTimeMaxTracks)
        return;
    TzelDayTrack& track = day.Tracks[size_t(day.TrackCount)];
    // A slot may still hold a dropped track's keys; a kind without a curve starts from zero keys.
    track = TzelDayTrack{};
    track.Material = material;
    track.Kind = kind;
    // The kind doubles as the curve index: kinds 0 to 4 get a curve, any other keeps the zeroed
    // keys.
    DayTimeSetCurve(day, day.TrackCount, kind);
    ++day.TrackCount;
}

void DayTimeSetCurve(TzelDayTime& day, int32_t track, int32_t curve)
{
    if (track < 0 || track >= kDayTimeMaxTracks || curve < 0 || curve >= kDayTimeCurves)
        return;
    day.Tracks[size_t(track)].Keys = kCurves[size_t(curve)];
}

void DayTimeSetSunOrbit(TzelDayTime& day, float centreX, float centreY, float radius)
{
    day.SunCentreX = centreX;
    day.SunCentreY = centreY;
    day.SunRadius = radius;
}

void DayTimeUpdate(TzelDayTime& day, TGLMaterialLibrary* library, float dt)
{
    day.Time = day.Time + dt * day.Speed * day.Multiplier;
    // Wraps by one whole day: 0.95 plus a step of 0.1 becomes 0.05.
    if (day.Time > 1)
        day.Time -= 1;
    if (library == nullptr)
        return;
    // A count above the array's size is capped so the loop stays inside Tracks; a material index
    // outside the library skips that track.
    const int32_t count = day.TrackCount < kDayTimeMaxTracks ? day.TrackCount : kDayTimeMaxTracks;
    for (int32_t i = 0; i < count; ++i) {
        const TzelDayTrack& track = day.Tracks[size_t(i)];
        if (track.Material < 0 || size_t(track.Material) >= library->Materials.size())
            continue;
        size_t next = 0;
        // Stops at the first key later than the time: at 0.3 on curve 0 that is key 2 (time 0.4),
        // so the line runs from key 1 to key 2.
        while (next < track.Keys.size() && !(track.Keys[next].Time > day.Time))
            ++next;
        const float value = Interpolate(track.Keys, next, day.Time);
        TColor4& diffuse = library->Materials[size_t(track.Material)].Diffuse;
        if (track.Kind == 0) {
            diffuse.A = value;
        } else if (track.Kind == 1) {
            diffuse.R = value;
            diffuse.G = value;
            diffuse.B = value;
        }
    }
}

void DayTimeAdvance(TzelDayTime& day, float amount)
{
    // A disabled day ignores the amount: it is reset to time 0 and enabled.
    if (!day.Enabled) {
        DayTimeReset(day);
        return;
    }
    DayTimeClearTracks(day);
    day.Time += amount;
    // Taking whole days off one at a time would never end once 1 is below the float's
    // precision; the remainder is the same as that loop's result wherever the loop ends.
    if (std::isfinite(day.Time) && day.Time > 1) {
        day.Time = std::fmod(day.Time, 1.0f);
        // A whole number of days lands on 1, where the one-day loop would stop, not on 0: 0.5 +
        // 1.5 = 2.0 gives fmod 0 and then the time 1.
        if (day.Time == 0)
            day.Time = 1;
    }
}

float DayTimeDayLevel(const TzelDayTime& day)
{
    size_t next = 0;
    // Strict < stops on a key equal to the time, whose line reaches that key's value; time 0 gives
    // next = 0 and the first value, 1.
    while (next < kDayLevelCurve.size() && kDayLevelCurve[next].Time < day.Time)
        ++next;
    return Interpolate(kDayLevelCurve, next, day.Time);
}

float DayTimeSunX(const TzelDayTime& day)
{
    return std::cos(SunAngle(day)) * day.SunRadius + day.SunCentreX;
}

float DayTimeSunY(const TzelDayTime& day)
{
    return std::sin(SunAngle(day)) * day.SunRadius + day.SunCentreY;
}

void DayTimeSave(const TzelDayTime& day, Stream& out)
{
    const int32_t count = day.TrackCount < 0                    ? 0
                          : day.TrackCount > kDayTimeMaxTracks ? kDayTimeMaxTracks
                                                                : day.TrackCount;
    out.WriteInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        const TzelDayTrack& track = day.Tracks[size_t(i)];
        out.WriteInt32(track.Material);
        for (const TzelDayKey& key : track.Keys) {
            out.WriteFloat32(key.Time);
            out.WriteFloat32(key.Value);
        }
        out.WriteInt32(track.Kind);
    }
    out.WriteFloat32(day.Time);
    out.WriteFloat32(day.Speed);
    out.WriteFloat32(day.Multiplier);
    out.WriteBool(day.Enabled);
    out.WriteFloat32(day.SunCentreX);
    out.WriteFloat32(day.SunCentreY);
    out.WriteFloat32(day.SunRadius);
}

void DayTimeLoad(TzelDayTime& day, Stream& in)
{
    // Read into a copy so a broken block leaves the running day untouched.
    TzelDayTime loaded;
    const int32_t count = in.ReadInt32();
    // A count over 32 would not fit Tracks; the check against 56 bytes a track comes before any
    // track is read.
    if (count > kDayTimeMaxTracks)
        throw ReadError("day time: too many tracks");
    in.RequireCount(count, kTrackBytes);
    for (int32_t i = 0; i < count; ++i) {
        TzelDayTrack& track = loaded.Tracks[size_t(i)];
        track.Material = in.ReadInt32();
        for (TzelDayKey& key : track.Keys) {
            key.Time = in.ReadFloat32();
            key.Value = in.ReadFloat32();
        }
        track.Kind = in.ReadInt32();
    }
    loaded.TrackCount = count;
    loaded.Time = in.ReadFloat32();
    loaded.Speed = in.ReadFloat32();
    loaded.Multiplier = in.ReadFloat32();
    loaded.Enabled = in.ReadBool();
    loaded.SunCentreX = in.ReadFloat32();
    loaded.SunCentreY = in.ReadFloat32();
    loaded.SunRadius = in.ReadFloat32();
    day = loaded;
}
