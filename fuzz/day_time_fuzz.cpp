// The day-time block of a save game on arbitrary bytes: it loads whole or raises ReadError with
// the running day untouched; a loaded block saves back to the bytes it was read from (a true flag
// as 1) and loads again to the same, and the day then runs over a small library without touching
// anything outside it.
#include "game/engine/dayTime.h"
#include "game/platform/scenegraph.h"
#include "game/platform/stream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TzelDayTime day;
    DayTimeReset(day);
    DayTimeAddTrack(day, 0, 1);
    const TzelDayTime before = day;
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        DayTimeLoad(day, in);
    } catch (const ReadError&) {
        if (day.TrackCount != before.TrackCount || day.Tracks[0].Material != before.Tracks[0].Material)
            __builtin_trap();
        return 0;
    }
    if (day.TrackCount < 0 || day.TrackCount > kDayTimeMaxTracks)
        __builtin_trap();
    Stream out;
    DayTimeSave(day, out);
    const std::vector<uint8_t> saved = out.TakeBytes();
    if (saved.size() != in.Position())
        __builtin_trap();
    const size_t flag = saved.size() - 13; // Enabled, before the sun's three floats
    for (size_t i = 0; i < saved.size(); ++i)
        if (i == flag ? saved[i] != (data[i] != 0) : saved[i] != data[i])
            __builtin_trap();
    TzelDayTime again;
    Stream back(saved);
    DayTimeLoad(again, back);
    Stream out2;
    DayTimeSave(again, out2);
    if (out2.TakeBytes() != saved)
        __builtin_trap();

    TGLMaterialLibrary library;
    library.Materials.resize(3);
    DayTimeUpdate(day, &library, 0.05f);
    DayTimeDayLevel(day);
    DayTimeSunX(day);
    DayTimeSunY(day);
    return 0;
}
