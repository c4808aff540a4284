/*
 * Tests the sample game's menu side. It checks that the menu pack holds every picture the menu and
 * the save slots name, that Esc after the intro opens the menu with its own music, and that a new
 * game plays into the start scene. It also checks that writing the sample again leaves existing
 * saves alone. SampleMenu writes the start files, gives the menu its library and loads init.zel
 * before each test.
 */
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/menu.h"
#include "game/engine/zelScene/save.h"
#include "game/engine/texture.h"

#include "scene_fixture.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The sample game started in the start scene, with the menu's library in place.
struct SampleMenu : SceneFixture {
    // S().Menu.Library points here, so this library must live as long as the scene uses it.
    TGLMaterialLibrary MenuLibrary;

    SampleMenu()
    {
        Folder.WriteStartFiles();
        S().Menu.Library = &MenuLibrary;
        SceneLoad(S(), "init.zel");
    }
    void Run(float seconds)
    {
        // Ticks of 0.02 s until the summed time reaches seconds; Run(6) is about 300 ticks.
        for (float t = 0; t < seconds; t += 0.02f)
            SceneTick(S(), 0.02f);
    }
};

} // namespace

TEST(SampleMenuPack, HoldsEveryPictureTheMenuNamesAndTheSlotPicturesTheScenesUse)
{
    SampleMenu f;
    TzelMatLib& pack = f.S().Menu.Pack;
    std::vector<std::string> names = {"m_bgr",    "m_but_01", "m_but_02", "m_but_03", "m_but_04",
                                      "m_but_05", "m_loa_bg", "m_sav_bg", "m_aut_bg", "m_butb1",
                                      "m_butb2",  "absblack", "fnt1"};
    // The start scene saves as picture 1 and the courtyard as 2; 0 is an empty slot.
    for (const int32_t number : {0, 1, 2}) {
        names.push_back(SavePictureName(f.S(), number));
        // Every slot picture must also be present under its name with a leading L.
        names.push_back("L" + SavePictureName(f.S(), number));
    }
    for (const std::string& name : names)
        EXPECT_GE(PackFindEntry(pack, name), 0) << name;
    EXPECT_EQ(f.S().SavePicture, 1);
    SceneLoad(f.S(), "court.zel");
    EXPECT_EQ(f.S().SavePicture, 2);
}

TEST(SampleMenuPack, EscOpensTheMenuAfterTheIntroAndANewGameLeadsIntoTheStartScene)
{
    SampleMenu f;
    TzelScene& s = f.S();
    f.Run(6);
    // Esc is held over one run and released in the next; the release is what counts as the press
    // that opens the menu.
    InputKeyEvent(f.Input, VK_ESCAPE, true);
    f.Run(0.1f);
    InputKeyEvent(f.Input, VK_ESCAPE, false);
    f.Run(0.1f);
    ASSERT_TRUE(s.MenuShown);
    EXPECT_EQ(s.Sound.Music.CurrentGroup, s.MenuMusicGroup);
    EXPECT_GE(s.MenuMusicGroup, 0);

    // The new game first enters mov04.zel, and three seconds later it is in init.zel with only
    // item 1 carried.
    MenuNewGame(s);
    EXPECT_EQ(s.SceneName, "mov04.zel");
    f.Run(3);
    EXPECT_EQ(s.SceneName, "init.zel");
    EXPECT_EQ(s.Inventory.Items, (std::vector<int32_t>{1}));
}

// Set-up writes the sample over an existing folder: the player's saves stay, the empty slots come
// back only where none is.
TEST(SampleSaves, WritingTheSampleAgainKeepsEverySaveThatExists)
{
    WorkFolder folder;
    WriteSampleGame(folder.Path.string());
    const std::vector<uint8_t> saved = {7, 0, 0, 0, 1, 2, 3};
    folder.Write("save/slot03.save", saved);
    folder.Write("save/quick.save", saved);
    // Deleting slot05 checks that a missing slot comes back as the four-zero-byte empty save,
    // while slot03 and quick.save keep their seven bytes.
    std::filesystem::remove(folder.Path / "save" / "slot05.save");

    WriteSampleGame(folder.Path.string());
    EXPECT_EQ(folder.Read("save/slot03.save"), saved);
    EXPECT_EQ(folder.Read("save/quick.save"), saved);
    EXPECT_EQ(folder.Read("save/slot05.save"), (std::vector<uint8_t>{0, 0, 0, 0}));
}
