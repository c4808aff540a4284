// The start scene's close-up view, time of day and playlist. A note on the wall opens a close-up of
// it with a red button that stamps it and sets the day going, and a way back; the scene
// darkens and brightens with the time of day while a sun travels its arc; the wave
// playlist plays its seven tracks.
#include "sample.h"
#include "sample_canvas.h"
#include "scene.h"
#include "sound.h"

#include <algorithm>
#include <filesystem>

namespace {

// Scene variables of the sample: the view was built (1023 survives a new game, as the view does),
// and the note's button was pressed.
constexpr int32_t kViewBuilt = 1023;
constexpr int32_t kNotePressed = 30;

// Scene function indexes are positions in the list; each function is appended and its index kept.
int32_t AppendFunction(SceneFile& scene, TzelFunction function)
{
    scene.Functions.push_back(std::move(function));
    return int32_t(scene.Functions.size()) - 1;
}

TzelCommand CloseUp(std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {})
{
    return ScriptCommand(38, a, s);
}

} // namespace

void SampleAddOverlayPictures(TVkpFile& pack)
{
    TSampleCanvas note(160, 120, {235, 228, 200, 255});
    note.Rect(0, 0, 160, 3, {120, 100, 70, 255}).Rect(0, 117, 160, 120, {120, 100, 70, 255});
    for (int32_t y = 20; y < 90; y += 14)
        note.Rect(16, y, 144, y + 2, {90, 90, 140, 255});
    note.Rect(100, 92, 132, 110, {190, 40, 40, 255}); // the button
    pack.Tgas.push_back(SamplePicture("cu_note", note));
    pack.Tgas.push_back(SamplePicture("cu_stamp", TSampleCanvas(64, 64).Rect(4, 4, 60, 60, {30, 130, 40, 220}).Rect(14, 14, 50, 50, {0, 0, 0, 0})));
    pack.Tgas.push_back(SamplePicture("cu_back", TSampleCanvas(96, 32, {60, 60, 80, 255}).Rect(8, 14, 88, 18, {255, 255, 255, 255}).Rect(8, 8, 14, 24, {255, 255, 255, 255})));
}

void SampleAddOverlayLocationPictures(TVkpFile& pack)
{
    pack.Tgas.push_back(SamplePicture("wall_note", TSampleCanvas(48, 64, {235, 228, 200, 255}).Rect(30, 48, 42, 58, {190, 40, 40, 255})));
    TSampleCanvas sun(64, 64);
    for (int32_t r = 0; r < 28; r += 2)
        sun.Rect(32 - r, 4 + r, 32 + r, 60 - r, {255, 210, 60, 255});
    pack.Tgas.push_back(SamplePicture("sun", sun));
    // The night: a dark blue veil whose strength the time of day sets; at its darkest it lets a
    // good part of the scene through.
    TVkpEntry night = SamplePicture("night", TSampleCanvas(8, 8, {10, 14, 40, 150}));
    night.Settings.DiffuseA = 0; // unseen until the time of day sets it
    pack.Tgas.push_back(night);
}

void SampleAddOverlayScript(SceneFile& scene)
{
    // The note on the wall and the sun, drawn over the backdrop.
    scene.Objects.push_back({0, "sun", 740, 1, 300, 64, 64, "sun", {}});
    scene.Objects.push_back({0, "note", 300, 1, 220, 48, 64, "wall_note", {}});
    scene.Objects.push_back({0, "night", 400, 1, 300, 800, 600, "night", {}});

    // The view's own functions: copied into it when it is built, run by its areas.
    AppendFunction(scene, ScriptFunction("note press", {
                                                           ScriptSetVar(kNotePressed, 1),
                                                           CloseUp({13, 0, 1, 1}), // the stamp shows
                                                           CloseUp({12, 0, 0, 0}), // the button is spent
                                                           ScriptCommand(32, {2, 10000}), // the day starts
                                                       }));
    AppendFunction(scene, ScriptFunction("note back", {CloseUp({11, 0})}));
    // Views belong to the game, not the scene: the view and the playlist are set up once.
    AppendFunction(scene, ScriptFunction("overlay setup", {
                                                              ScriptVarIs(kViewBuilt, 0),
                                                              CloseUp({6}),
                                                              CloseUp({7, 0, 400, 300, 480, 360}, {"cu_note"}),
                                                              CloseUp({7, 0, 508, 423, 96, 96}, {"cu_stamp"}),
                                                              CloseUp({13, 0, 1, 0}),
                                                              CloseUp({7, 0, 400, 76, 144, 48}, {"cu_back"}),
                                                              CloseUp({8, 0}, {"note press"}),
                                                              CloseUp({8, 0}, {"note back"}),
                                                              CloseUp({9, 0, 508, 423, 96, 54, 3}, {"note press"}),
                                                              CloseUp({9, 0, 400, 76, 144, 48, 2}, {"note back"}),
                                                              ScriptSetVar(kViewBuilt, 1),
                                                              ScriptCommand(35),
                                                          }));
    // The time of day: the night's veil follows the day, the sun its arc. The day stands still
    // (F5 moves it on) until the note's button is pressed; from then on it runs ten times as fast
    // as the game's own.
    AppendFunction(scene, ScriptFunction("day setup", {
                                                          ScriptCommand(32, {-1}),
                                                          ScriptCommand(32, {0, 0, 1}, {"night"}),
                                                          ScriptCommand(32, {1, 400, 280, 200}, {"sun"}), // over the wall, below the frame's bar
                                                          ScriptCommand(32, {2, 0}),
                                                          ScriptVarIs(kNotePressed, 1),
                                                          ScriptCommand(32, {2, 10000}),
                                                      }));
    // The view hangs under layer 1, which every scene of the sample shows.
    const int32_t open = AppendFunction(scene, ScriptFunction("open note", {CloseUp({10, 0})}));
    scene.Areas.push_back({60, 80, 300, 220, open, 2});

    // Both set-ups run on entry as soon as the location's pack is loaded, before the intro's waits.
    SampleCallOnEntry(scene, {"overlay setup", "day setup"});
}

void SampleCallOnEntry(SceneFile& scene, std::initializer_list<std::string_view> calls)
{
    auto& start = scene.Functions[0].Commands;
    auto at = std::find_if(start.begin(), start.end(), [](const TzelCommand& c) { return c.Opcode == 49; });
    at = at == start.end() ? start.begin() : at + 1;
    for (const std::string_view name : calls)
        at = start.insert(at, ScriptCommand(16, {0}, {name})) + 1;
}

void WriteSamplePlaylist(const std::string& folder)
{
    // Seven quiet tracks of a few seconds, each a step higher than the one before.
    for (int32_t k = 1; k <= 7; ++k) {
        const std::string name = "_back_0" + std::to_string(k) + ".wav";
        SampleWriteFile(std::filesystem::path(folder) / "zelSound" / "music" / name,
                        WriteWav(MakeTone(2500 + 250 * k, 110.0f + 20.0f * float(k), 0.3f, 8000), 1, 8000));
    }
}
