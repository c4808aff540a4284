/*
 * Writes a sketch file: the count, then for each sketch thirteen int32 fields (52 bytes) and three
 * fixed-width texts that fill the rest of the 820-byte record, and last the follow-up scene name.
 */
#include "sketch.h"

std::vector<uint8_t> WriteSketchFile(const std::vector<TSketchRecord>& sketches, const std::string& followUpScene,
                                     int32_t claimedCount)
{
    Stream out;
    // A negative claimedCount means the true number of records is written.
    out.WriteInt32(claimedCount >= 0 ? claimedCount : int32_t(sketches.size()));
    for (const TSketchRecord& s : sketches) {
        for (const int32_t v : {s.BaseWidth, s.BaseHeight, s.X, s.Y, s.Rotation, s.RotationSpeed, s.Direction,
                                s.MoveSpeed, s.ShrinkSpeed, s.ShrinkAcceleration, s.Scale, s.DelayMs, s.HoldMs})
            out.WriteInt32(v);
        out.WriteString<255>(s.Text);
        out.WriteString<255>(s.SoundName);
        out.WriteString<255>(s.MaterialName);
    }
    out.WriteString<255>(followUpScene);
    return out.TakeBytes();
}
