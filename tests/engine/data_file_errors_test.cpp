// A damaged data file is reported with its name, whichever reader finds the damage.
#include "work_folder.h"

#include "game/engine/texture.h"
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/sound/zelSound.h"
#include "game/platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// Each of the three files is cut to half its size, and each loader must throw ReadError with a
// message that starts with the kind of file and its path.
TEST(DataFileErrors, NameTheDamagedFile)
{
    WorkFolder folder;
    folder.WriteStartFiles();
    // Cut in the middle: each still starts as its kind of file.
    for (const char* name : {"SCENE/init.zel", "system.vkp", "SFX/start.bnk"}) {
        const auto path = folder.Path / name;
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    }

    TzelScene scene;
    TzelMatLib pack;
    TzelSound sound;
    // The scene is asked for by bare name and reported under SCENE/, and the sound bank's
    // backslash comes back as a slash.
    struct Case {
        std::function<void()> load;
        const char* message;
    } cases[] = {
        {[&] { SceneOpenFile(scene, "init.zel"); }, "scene \"SCENE/init.zel\" is damaged: "},
        {[&] { PackLoadFromFile(pack, "system.vkp"); }, "graphics pack \"system.vkp\" is damaged: "},
        {[&] { SoundLoadBank(sound, "SFX\\start.bnk"); }, "sound bank \"SFX/start.bnk\" is damaged: "},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const ReadError& e) {
            // rfind at position 0 checks that the expected text is a prefix; the detail after the
            // colon is not compared.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}
