// Sound bank reader: any bytes end in a loaded bank or a ReadError, and the sequences of whatever
// loads can be played through without touching memory outside the bank.
#include "fresh_record.h"

#include "game/sound/zelSound.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshRecord<TzelSound> record;
    TzelSound& sound = *record;
    SoundInit(sound);
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        SoundLoadBankFromStream(sound, in);
    } catch (const ReadError&) {
        return 0;
    }
    for (int32_t q = 0; q < sound.SeqCount(); ++q) {
        for (int k = 0; k < 3; ++k) {
            SoundSeqNextComment(sound, q);
            SoundSeqNextSampleHandle(sound, q);
            SoundSeqPlayNext(sound, q);
        }
    }
    for (int32_t i = 0; i < sound.SampleCount(); ++i)
        SoundSampleComment(sound, i);
    return 0;
}
