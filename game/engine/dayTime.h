// Day and night colouring of the location materials: a time of day from 0 to 1 that drives
// material tracks along built-in curves, the sun's arc and the day level of the ambient sounds.
#pragma once

#include <array>
#include <cstdint>

struct TGLMaterialLibrary;
class Stream;

constexpr int32_t kDayTimeMaxTracks = 32;
constexpr int32_t kDayTimeKeys = 6;
constexpr int32_t kDayTimeCurves = 5;

struct TzelDayKey {
    float Time = 0;
    float Value = 0;
};

struct TzelDayTrack {
    int32_t Material = 0; // index in the location library
    std::array<TzelDayKey, kDayTimeKeys> Keys{};
    int32_t Kind = 0; // 0: diffuse alpha; 1: diffuse grey level; other: nothing
};

struct TzelDayTime {
    std::array<TzelDayTrack, kDayTimeMaxTracks> Tracks{};
    int32_t TrackCount = 0;
    float Time = 0; // 0 and 1 are the same moment
    float Speed = 0; // part of a day per second
    float Multiplier = 0;
    bool Enabled = false;
    float SunCentreX = 0;
    float SunCentreY = 0;
    float SunRadius = 0;
};

void DayTimeReset(TzelDayTime& day);
void DayTimeClearTracks(TzelDayTime& day);
void DayTimeAddTrack(TzelDayTime& day, int32_t kind, int32_t material);
void DayTimeSetCurve(TzelDayTime& day, int32_t track, int32_t curve);
void DayTimeSetSunOrbit(TzelDayTime& day, float centreX, float centreY, float radius);
// Advances the time by dt seconds and sets every track's material in the library; a null
// library only lets the time pass.
void DayTimeUpdate(TzelDayTime& day, TGLMaterialLibrary* library, float dt);
void DayTimeAdvance(TzelDayTime& day, float amount);
float DayTimeDayLevel(const TzelDayTime& day);
float DayTimeSunX(const TzelDayTime& day);
float DayTimeSunY(const TzelDayTime& day);
// The day-time block of a save game: 29 bytes and 56 for each track in use.
void DayTimeSave(const TzelDayTime& day, Stream& out);
void DayTimeLoad(TzelDayTime& day, Stream& in);
