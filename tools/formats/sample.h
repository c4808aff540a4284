// The writers of the bundled sample game, one per topic; make_sample_data calls them in turn.
// The parts of the bundled sample game folder, one writer per topic.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct SceneFile;
struct TVkpFile;

// The cursor over the sample's ways out of a scene: "cursor04" of the interface pack, an arrow
// pointing onward.
constexpr int32_t kSampleCursorWayOut = 4;

// Writes the bytes to path, making the folders on the way.
void SampleWriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

void WriteSamplePacks(const std::string& folder);
// The close-up view's pictures of the interface pack.
void SampleAddOverlayPictures(TVkpFile& pack);
// The note and the sun of the courtyard's pack.
void SampleAddOverlayLocationPictures(TVkpFile& pack);
// The start scene's note with its close-up view, the time of day and the playlist's start.
void SampleAddOverlayScript(SceneFile& scene);
// Puts calls of the scene functions named in calls into the start function right after it loads
// the location's pack: they run on every entry, before the first wait.
void SampleCallOnEntry(SceneFile& scene, std::initializer_list<std::string_view> calls);
// The playlist's seven tracks "zelSound\music\_back_01.wav" to "_back_07.wav".
void WriteSamplePlaylist(const std::string& folder);
void WriteSampleScene(const std::string& folder);
void WriteSampleInventory(const std::string& folder);
// The item, panel, cursor and screen-button pictures of the interface pack.
void SampleAddInventoryPictures(TVkpFile& pack);
// The table, the stranger and the ways out of the start scene, in the courtyard's pack.
void SampleAddInventoryLocationPictures(TVkpFile& pack);
// The start scene's items, areas, key bindings, conversation and the way into the cut scene.
void SampleAddInventoryScript(SceneFile& scene);
void WriteSampleLocation(const std::string& folder);
// The courtyard's pack "GFX\court.vkp", the location pack of both scenes.
TVkpFile SampleLocationPack();
void WriteSampleSound(const std::string& folder);
// The page-slide frame's pictures of the interface pack: bars, main picture, shadows, page edge.
void SampleAddFramePictures(TVkpFile& pack);
// The sketch pictures of the courtyard's pack.
void SampleAddSketchPictures(TVkpFile& pack);
// The start scene's key that plays the sample sketch sequence.
void SampleAddSketchScript(SceneFile& scene);
std::vector<uint8_t> SampleSketchFile();
void WriteSampleSketches(const std::string& folder);
// The menu pack and the new-game scene; the start scene writes them with itself.
void WriteSampleMenu(const std::string& folder);
// Turns a written sample game into a world made as the usual art is: every menu picture opaque
// (the font stays blended), and a title screen as the start scene "SCENE\init.zel", the
// courtyard's backdrop under a main page that only New game, Load or Quit leaves, with the
// cursor hidden before the menu opens.
void WriteTitleWorld(const std::string& folder);
// The "save" folder with its twelve empty slots and the load scene "SCENE\loadgame.zel".
void WriteSampleSaves(const std::string& folder);
// The load scene: a start function that ends with script command 34.
std::vector<uint8_t> LoadSceneFileWrite();
// The video insert "video\sample.avi": five seconds of a yellow block crossing a magenta field
// (230, 20, 200), 50 frames at 10 a second; with other counts the block crosses the field once in
// those frames.
std::vector<uint8_t> SampleVideoFile(int32_t frameCount = 50, int32_t fps = 10);
// The start scene's function that plays the video, and the key that calls it.
void SampleAddVideoScript(SceneFile& scene);
void WriteSampleVideo(const std::string& folder);
// The whole sample game folder: every writer above in turn.
void WriteSampleGame(const std::string& folder);
