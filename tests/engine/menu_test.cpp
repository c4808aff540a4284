#include "game/engine/zelScene/menu.h"

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/save.h"
#include "game/engine/zelScene/script.h"
#include "game/sound/zelSound.h"
#include "tests/sound/fake_sound_library.h"
#include "tools/formats/sample.h"
#include "tools/formats/scene.h"

#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int32_t kNewGameX = 384, kNewGameY = 121;
constexpr int32_t kSaveX = 388, kSaveY = 164;
constexpr int32_t kLoadX = 391, kLoadY = 199;
constexpr int32_t kAuthorsX = 395, kAuthorsY = 241;
constexpr int32_t kQuitX = 400, kQuitY = 289;
constexpr int32_t kBackX = 138, kBackY = 483;

int32_t SlotX(int32_t k) { return 220 + 130 * (k % 4); }
int32_t SlotY(int32_t k) { return 190 + 100 * (k / 4); }

// A running scene with the menu set up, a playing effect slot and two music groups: 0 for the
// location, 1 for the menu. The mouse and the keys are the fake input of the fixture.
struct MenuFixture : SceneFixture {
    TGLMaterialLibrary MenuLibrary;
    TFakeSoundLibrary Sound;
    int32_t EffectChannel = 0;

    MenuFixture()
    {
        TzelScene& s = S();
        s.Menu.Library = &MenuLibrary;
        MenuPageInit(s.Menu, *s.MenuRoot);
        s.Sound.Library = &Sound;
        s.Sound.Music.Library = &Sound;
        EffectChannel = Sound.SamplePlay(1, true, true);
        s.Sound.Slots[0].Channel = EffectChannel;
        MusicAddSample(s.Sound.Music, "day.ogg");
        MusicAddSample(s.Sound.Music, "menu.ogg");
        MusicAddGroup(s.Sound.Music, "day");
        MusicAddGroup(s.Sound.Music, "menu");
        MusicGroupAddSample(s.Sound.Music.Groups[0], 0);
        MusicGroupAddSample(s.Sound.Music.Groups[1], 1);
        s.MusicGroup = 0;
        s.MenuMusicGroup = 1;
        MusicSelectGroup(s.Sound.Music, 0);
        s.FadeTime = -1;
        s.SavePicture = 1;
    }

    void Tick() { SceneTick(S(), 0.02f); }
    void Mouse(int32_t x, int32_t y)
    {
        Input.MouseX = x;
        Input.MouseY = y;
    }
    // A press in one tick and the release in the next, at the given place.
    void Click(int32_t x, int32_t y)
    {
        Mouse(x, y);
        InputKeyEvent(Input, VK_LBUTTON, true);
        Tick();
        InputKeyEvent(Input, VK_LBUTTON, false);
        Tick();
    }
    // Esc pressed and released; the release acts in the tick after it.
    void Esc()
    {
        InputKeyEvent(Input, VK_ESCAPE, true);
        Tick();
        InputKeyEvent(Input, VK_ESCAPE, false);
        Tick();
        Tick();
    }
    const TSceneNode* ItemSprite(int32_t item) const
    {
        const int32_t i = Scene->MenuItems[size_t(item)];
        return i >= 0 ? Scene->Menu.Buttons[size_t(i)].Sprite : nullptr;
    }
    bool ItemShown(int32_t item) const { return ItemSprite(item) != nullptr && ItemSprite(item)->Visible; }
    std::string ItemMaterial(int32_t item) const { return ItemSprite(item)->MaterialName; }
    bool EffectsPaused() { return Sound.At(EffectChannel).Status == 2; }
    void RunCommand(int32_t opcode, std::initializer_list<int32_t> a)
    {
        ScriptExecute(S(), ScriptCommand(opcode, a), 0);
    }
};

} // namespace

TEST(MenuFlow, EscOpensTheMainPageAndEscClosesItRestoringTheScene)
{
    MenuFixture f;
    TzelScene& s = f.S();
    s.Cursor->Visible = false;
    s.Inventory.HeldItem = 2;
    s.HeldItemSprite->Visible = true;
    s.WalkMarker->Visible = true;

    f.Esc();
    ASSERT_TRUE(s.MenuShown);
    EXPECT_EQ(s.MenuPage, kMenuMainPage);
    EXPECT_EQ(s.Menu.ResumeAllowed, 1);
    EXPECT_TRUE(s.Menu.ButtonRoot->Visible);
    for (const TSceneNode* layer : s.Layers)
        EXPECT_FALSE(layer->Visible);
    EXPECT_TRUE(s.Cursor->Visible);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor01");
    EXPECT_FALSE(s.HeldItemSprite->Visible);
    EXPECT_FALSE(s.WalkMarker->Visible);
    EXPECT_TRUE(f.EffectsPaused());
    EXPECT_EQ(s.Sound.Music.CurrentGroup, 1);
    // Background first, then the five main buttons, hidden while the mouse is elsewhere.
    EXPECT_EQ(s.Menu.Buttons[0].Sprite->MaterialName, "m_bgr");
    for (int32_t item = 0; item < 5; ++item)
        EXPECT_FALSE(f.ItemShown(item)) << item;

    f.Esc();
    EXPECT_FALSE(s.MenuShown);
    EXPECT_FALSE(s.Menu.ButtonRoot->Visible);
    for (const TSceneNode* layer : s.Layers)
        EXPECT_TRUE(layer->Visible);
    EXPECT_FALSE(s.Cursor->Visible);
    EXPECT_TRUE(s.HeldItemSprite->Visible);
    EXPECT_FALSE(f.EffectsPaused());
    EXPECT_EQ(s.Sound.Music.CurrentGroup, 0);
}

TEST(MenuFlow, EscNeedsAPictureNumberAndAMenuThatWasSetUp)
{
    {
        MenuFixture f;
        f.S().SavePicture = 0;
        f.Esc();
        EXPECT_FALSE(f.S().MenuShown);
    }
    {
        SceneFixture f; // command 47 never ran
        f.S().SavePicture = 1;
        f.S().FadeTime = -1;
        InputKeyEvent(f.Input, VK_ESCAPE, true);
        SceneTick(f.S(), 0.02f);
        InputKeyEvent(f.Input, VK_ESCAPE, false);
        SceneTick(f.S(), 0.02f);
        SceneTick(f.S(), 0.02f);
        EXPECT_FALSE(f.S().MenuShown);
        for (const TSceneNode* layer : f.S().Layers)
            EXPECT_TRUE(layer->Visible);
    }
}

// Esc released while the player has no control and no cut scene can be skipped does nothing, then
// or later: the menu does not open when control comes back, only on a new press.
TEST(MenuFlow, AnEscReleasedWithoutControlOpensNoMenuWhenControlComesBack)
{
    MenuFixture f;
    f.RunCommand(23, {0});
    f.Esc();
    for (int tick = 0; tick < 5; ++tick)
        f.Tick();
    EXPECT_FALSE(f.S().MenuShown);
    f.RunCommand(23, {1});
    for (int tick = 0; tick < 5; ++tick)
        f.Tick();
    EXPECT_FALSE(f.S().MenuShown);
    f.Esc();
    EXPECT_TRUE(f.S().MenuShown);
}

TEST(MenuFlow, MainButtonsShowWhileTheMouseLiesInTheirHitRectangles)
{
    MenuFixture f;
    f.Esc();
    struct Case {
        int32_t X, Y, Item;
    } cases[] = {
        {kNewGameX, kNewGameY, 0}, {kSaveX, kSaveY, 1},   {kLoadX, kLoadY, 2},
        {kAuthorsX, kAuthorsY, 3}, {kQuitX, kQuitY, 4},   {301, kNewGameY, -1}, // on the left edge
        {700, 500, -1},
    };
    for (const Case& c : cases) {
        f.Mouse(c.X, c.Y);
        f.Tick();
        for (int32_t item = 0; item < 5; ++item)
            EXPECT_EQ(f.ItemShown(item), item == c.Item) << c.X << "," << c.Y << " item " << item;
        EXPECT_EQ(f.S().Cursor->X, float(c.X + 22));
    }
}

TEST(MenuFlow, AMenuOpenedWithoutResumeHidesSaveAndIgnoresEsc)
{
    MenuFixture f;
    TzelScene& s = f.S();
    f.RunCommand(33, {kMenuMainPage, -1});
    ASSERT_TRUE(s.MenuShown);
    EXPECT_EQ(s.Menu.ResumeAllowed, 0);

    f.Mouse(kSaveX, kSaveY);
    f.Tick();
    EXPECT_FALSE(f.ItemShown(1));
    f.Click(kSaveX, kSaveY);
    f.Tick();
    EXPECT_EQ(s.MenuPage, kMenuMainPage);
    EXPECT_EQ(s.Menu.PendingPage, -1);

    f.Esc();
    EXPECT_TRUE(s.MenuShown);

    // Pages the menu does not have open nothing.
    MenuFixture g;
    g.RunCommand(33, {2, 0});
    EXPECT_FALSE(g.S().MenuShown);
    g.S().Active = false;
    g.RunCommand(33, {kMenuMainPage, 0});
    EXPECT_FALSE(g.S().MenuShown);
}

TEST(MenuFlow, AClickIsAReleaseOverTheButton)
{
    MenuFixture f;
    TzelScene& s = f.S();
    f.Esc();
    // Pressed over quit, released elsewhere: nothing.
    f.Mouse(kQuitX, kQuitY);
    InputKeyEvent(f.Input, VK_LBUTTON, true);
    f.Tick();
    f.Mouse(700, 500);
    InputKeyEvent(f.Input, VK_LBUTTON, false);
    f.Tick();
    EXPECT_FALSE(s.QuitRequest);
    // Pressed elsewhere, released over quit: the quit request, and the menu stays open.
    InputKeyEvent(f.Input, VK_LBUTTON, true);
    f.Tick();
    f.Mouse(kQuitX, kQuitY);
    InputKeyEvent(f.Input, VK_LBUTTON, false);
    f.Tick();
    EXPECT_TRUE(s.QuitRequest);
    EXPECT_TRUE(s.MenuShown);
}

TEST(MenuFlow, PagesAreBuiltOnTheTickAfterTheClickWithoutInput)
{
    MenuFixture f;
    TzelScene& s = f.S();
    f.Esc();
    f.Click(kLoadX, kLoadY);
    EXPECT_EQ(s.MenuPage, kMenuMainPage);
    EXPECT_EQ(s.Menu.PendingPage, kMenuLoadPage);

    // The building tick does no page input: a press made meanwhile over the back button is dropped.
    f.Mouse(kBackX, kBackY);
    InputKeyEvent(f.Input, VK_LBUTTON, true);
    InputKeyEvent(f.Input, VK_LBUTTON, false);
    f.Tick();
    EXPECT_EQ(s.MenuPage, kMenuLoadPage);
    EXPECT_EQ(s.Menu.PendingPage, -1);
    EXPECT_EQ(f.ItemMaterial(kMenuBackItem), "m_butb1");
    EXPECT_EQ(s.Cursor->X, float(kBackX + 22));
    f.Tick();
    EXPECT_EQ(f.ItemMaterial(kMenuBackItem), "m_butb2");
    EXPECT_EQ(s.Menu.PendingPage, -1);

    // Background, page background, back button, twelve slots on their grid.
    EXPECT_EQ(s.Menu.Buttons[1].Sprite->MaterialName, "m_loa_bg");
    for (int32_t k = 0; k < kMenuSlots; ++k) {
        const TSceneNode* slot = f.ItemSprite(kMenuFirstSlotItem + k);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->X, float(SlotX(k)));
        EXPECT_EQ(slot->Y, float(SlotY(k)));
        const THUDString& caption = *s.Menu.Strings[size_t(k)];
        EXPECT_TRUE(caption.Node->Visible);
        EXPECT_EQ(caption.Node->X, float(SlotX(k)));
        EXPECT_EQ(caption.Node->Y, float(SlotY(k) + 40));
    }

    f.Click(kBackX, kBackY);
    f.Tick();
    EXPECT_EQ(s.MenuPage, kMenuMainPage);

    f.Click(kAuthorsX, kAuthorsY);
    f.Tick();
    EXPECT_EQ(s.MenuPage, kMenuAuthorsPage);
    EXPECT_EQ(s.Menu.Buttons[1].Sprite->MaterialName, "m_aut_bg");
    f.Click(kBackX, kBackY);
    f.Tick();
    EXPECT_EQ(s.MenuPage, kMenuMainPage);
}

TEST(MenuFlow, NewGameGivesItemOneAndStartsTheNewGameScene)
{
    MenuFixture f;
    TzelScene& s = f.S();
    SceneFile start;
    start.Functions = {ScriptFunction("start", {ScriptCommand(18, {7, 1, 5})})};
    f.Folder.Write("SCENE/mov04.zel", SceneFileWrite(start));
    s.Vars[3] = 9;
    InventoryAddItem(s.Inventory, 4);
    f.Esc();
    f.Click(kNewGameX, kNewGameY);
    EXPECT_FALSE(s.MenuShown);
    EXPECT_EQ(s.SceneName, "mov04.zel");
    EXPECT_EQ(s.Vars[7], 5); // its start function ran
    EXPECT_EQ(s.Vars[3], 0);
    ASSERT_EQ(s.Inventory.Items.size(), 1u);
    EXPECT_EQ(s.Inventory.Items[0], 1);
    EXPECT_EQ(s.FadeTime, 1);
    EXPECT_TRUE(s.FadeIn);
    EXPECT_FALSE(f.EffectsPaused());
}

// A new-game scene that is missing or damaged is refused before anything changes: the box says
// why, the running game and the menu stay.
TEST(MenuFlow, NewGameWithoutAReadableSceneKeepsTheGameAndTheMenu)
{
    SceneFile start;
    start.Objects = {{1, "hero", 300, 1, 400, 40, 80, "p_stand", {}}};
    start.Functions = {ScriptFunction("start", {ScriptCommand(18, {7, 1, 5})})};
    const std::vector<uint8_t> whole = SceneFileWrite(start);
    std::vector<uint8_t> random(whole.size());
    for (size_t i = 0; i < random.size(); ++i)
        random[i] = uint8_t(i * 97 + 13);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // none: no file
        const char* why;
    } cases[] = {
        {"missing", {}, "\"SCENE/mov04.zel\" is missing"},
        {"random bytes", random, "scene \"SCENE/mov04.zel\" is damaged"},
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)),
         "scene \"SCENE/mov04.zel\" is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuFixture f;
        TzelScene& s = f.S();
        if (!c.bytes.empty())
            f.Folder.Write("SCENE/mov04.zel", c.bytes);
        InventoryAddItem(s.Inventory, 4);
        s.Vars[3] = 9;
        s.SceneName = "here.zel";
        const int32_t objects = s.ObjectCount();
        f.Esc();
        f.Click(kNewGameX, kNewGameY);
        EXPECT_TRUE(s.MenuShown);
        EXPECT_EQ(s.MenuPage, kMenuMainPage);
        EXPECT_NE(s.ErrorMessage.find("Cannot start a new game: " + std::string(c.why)), std::string::npos)
            << s.ErrorMessage;
        ASSERT_EQ(s.Inventory.Items.size(), 1u);
        EXPECT_EQ(s.Inventory.Items[0], 4);
        EXPECT_EQ(s.Vars[3], 9);
        EXPECT_EQ(s.SceneName, "here.zel");
        EXPECT_EQ(s.ObjectCount(), objects);
    }
}

namespace {

// A room whose start function counts its entries in variable 1, and the load scene.
struct SaveMenuFixture : MenuFixture {
    SaveMenuFixture()
    {
        SceneFile room;
        room.Functions = {ScriptFunction("start", {ScriptCommand(19, {1, 1, 1}), ScriptCommand(12, {2})})};
        Folder.Write("SCENE/room.zel", SceneFileWrite(room));
        Folder.Write("SCENE/loadgame.zel", LoadSceneFileWrite());
        std::filesystem::create_directories(Folder.Path / "save");
        SceneLoad(S(), "room.zel");
        S().FadeTime = -1;
    }
    const THUDString& Caption(int32_t k) const { return *Scene->Menu.Strings[size_t(k)]; }
};

// Something done to the save files, and the reason the box then gives.
struct SlotDamage {
    const char* what;
    std::function<void(SaveMenuFixture&)> damage;
    const char* why;
};

} // namespace

TEST(MenuFlow, SaveToASlotThenLoadItFromTheLoadPage)
{
    SaveMenuFixture f;
    TzelScene& s = f.S();
    s.Vars[10] = 42;
    s.Cursor->Visible = false;
    f.Esc();
    f.Click(kSaveX, kSaveY);
    f.Tick();
    ASSERT_EQ(s.MenuPage, kMenuSavePage);
    // No slot files: every slot is empty, captioned in the larger height.
    for (int32_t k = 0; k < kMenuSlots; ++k) {
        EXPECT_EQ(HudStringGetText(f.Caption(k)), kMenuEmptySlotCaption);
        EXPECT_EQ(f.Caption(k).Node->Height, 16);
        EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + k), "sav00");
    }
    EXPECT_EQ(s.Menu.Buttons[1].Sprite->MaterialName, "m_sav_bg");

    // On the save page an empty slot shows its hover picture and takes the save.
    f.Mouse(SlotX(5), SlotY(5));
    f.Tick();
    EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + 5), "Lsav00");
    f.Click(SlotX(5), SlotY(5));
    EXPECT_FALSE(s.MenuShown);
    EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
    ASSERT_TRUE(f.Folder.Exists("save/slot06.save"));
    EXPECT_FALSE(s.Cursor->Visible);

    s.Vars[10] = 7;
    f.Esc();
    EXPECT_EQ(s.SlotPicture[5], 2);
    f.Click(kLoadX, kLoadY);
    f.Tick();
    ASSERT_EQ(s.MenuPage, kMenuLoadPage);
    EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + 5), "sav02");
    EXPECT_EQ(HudStringGetText(f.Caption(5)), s.SlotCaption[5].View());
    EXPECT_FALSE(s.SlotCaption[5].View().empty());
    EXPECT_EQ(f.Caption(5).Node->Height, 12);

    // An empty slot keeps its plain picture under the mouse and ignores the click.
    f.Mouse(SlotX(0), SlotY(0));
    f.Tick();
    EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + 0), "sav00");
    f.Click(SlotX(0), SlotY(0));
    EXPECT_TRUE(s.MenuShown);

    f.Mouse(SlotX(5), SlotY(5));
    f.Tick();
    EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + 5), "Lsav02");
    const int32_t entries = s.Vars[1];
    f.Click(SlotX(5), SlotY(5));
    EXPECT_FALSE(s.MenuShown);
    EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
    EXPECT_EQ(s.LoadFileName, "slot06.save");
    EXPECT_EQ(s.SceneName.View(), "room.zel");
    EXPECT_EQ(s.Vars[10], 42);
    EXPECT_EQ(s.Vars[1], entries); // the saved count, after the start function ran once more
    EXPECT_TRUE(s.Loaded);
}

TEST(MenuFlow, SlotPagesOpenedByTheScriptShowTheLastScan)
{
    SaveMenuFixture f;
    TzelScene& s = f.S();
    f.Folder.Write("save/slot01.save", std::vector<uint8_t>{3, 0}); // too short: empty
    s.SlotPicture[2] = 2;
    s.SlotCaption[2] = "earlier";
    f.RunCommand(33, {kMenuLoadPage, 0});
    ASSERT_TRUE(s.MenuShown);
    EXPECT_FALSE(f.Caption(0).Node->Visible); // opening hides the strings; the page input shows them
    f.Tick();
    EXPECT_TRUE(f.Caption(0).Node->Visible);
    EXPECT_EQ(HudStringGetText(f.Caption(2)), "earlier");
    EXPECT_EQ(f.ItemMaterial(kMenuFirstSlotItem + 2), "sav02");
    EXPECT_EQ(HudStringGetText(f.Caption(0)), kMenuEmptySlotCaption);

    f.Click(kBackX, kBackY);
    f.Tick();
    ASSERT_EQ(s.MenuPage, kMenuMainPage);
    EXPECT_EQ(s.SlotPicture[0], 0);
    EXPECT_EQ(s.SlotPicture[2], 0);
    EXPECT_TRUE(s.SlotCaption[2].View().empty());
}

TEST(MenuFlow, AFailedSaveClosesTheMenuAndTheGameGoesOn)
{
    SaveMenuFixture f;
    TzelScene& s = f.S();
    std::filesystem::remove_all(f.Folder.Path / "save");
    f.Esc();
    f.Click(kSaveX, kSaveY);
    f.Tick();
    f.Click(SlotX(0), SlotY(0));
    EXPECT_FALSE(s.MenuShown);
    EXPECT_FALSE(s.ErrorMessage.empty());
    EXPECT_EQ(s.SceneName, "room.zel");
}

// A slot the scan shows as filled but that cannot be loaded keeps the menu open on the load page,
// also in a title menu that Esc could not bring back, and the box names the file and why.
TEST(MenuFlow, ASlotThatCannotBeLoadedKeepsTheLoadPageOpen)
{
    const SlotDamage cases[] = {
        {"cut after its caption",
         [](SaveMenuFixture& f) { std::filesystem::resize_file(f.Folder.Path / "save/slot01.save", 4 + 51); },
         "the file is shorter than its header"},
        {"its scene gone", [](SaveMenuFixture& f) { std::filesystem::remove(f.Folder.Path / "SCENE/room.zel"); },
         "the scene it names does not exist"},
        {"no load scene", [](SaveMenuFixture& f) { std::filesystem::remove(f.Folder.Path / "SCENE/loadgame.zel"); },
         "the load scene \"SCENE/loadgame.zel\" is missing"},
        {"300 MB appended (sparse)",
         [](SaveMenuFixture& f) {
             const std::filesystem::path slot = f.Folder.Path / "save/slot01.save";
             std::filesystem::resize_file(slot, std::filesystem::file_size(slot) + (300u << 20));
         },
         "it is larger than any save the game writes"},
    };
    for (const SlotDamage& c : cases) {
        SCOPED_TRACE(c.what);
        SaveMenuFixture f;
        TzelScene& s = f.S();
        ASSERT_TRUE(SaveWriteGame(s, "slot01.save"));
        c.damage(f);
        s.SavePicture = 0;
        f.RunCommand(33, {kMenuMainPage, -1});
        f.Click(kLoadX, kLoadY);
        f.Tick();
        ASSERT_EQ(s.MenuPage, kMenuLoadPage);
        ASSERT_EQ(s.SlotPicture[0], 2);

        f.Click(SlotX(0), SlotY(0));
        EXPECT_TRUE(s.MenuShown);
        EXPECT_EQ(s.MenuPage, kMenuLoadPage);
        EXPECT_NE(s.ErrorMessage.find("\"save/slot01.save\": " + std::string(c.why)), std::string::npos)
            << s.ErrorMessage;
        EXPECT_TRUE(s.LoadFileName.empty());
        EXPECT_EQ(s.SceneName.View(), "room.zel");
        f.Click(kBackX, kBackY);
        f.Tick();
        EXPECT_EQ(s.MenuPage, kMenuMainPage);
    }
}

// A file where the save folder should be, or a folder where a slot file should be, shows empty
// slots; the load page says why.
TEST(MenuFlow, TheLoadPageSaysWhenTheSavesCannotBeRead)
{
    const SlotDamage cases[] = {
        {"a file for the folder",
         [](SaveMenuFixture& f) {
             std::filesystem::remove_all(f.Folder.Path / "save");
             f.Folder.Write("save", std::vector<uint8_t>{1});
         },
         "the save folder \"save\" is not a folder"},
        {"a folder for slot 3",
         [](SaveMenuFixture& f) { std::filesystem::create_directories(f.Folder.Path / "save/slot03.save"); },
         "\"save/slot03.save\" cannot be read: it is not a file"},
    };
    for (const SlotDamage& c : cases) {
        SCOPED_TRACE(c.what);
        SaveMenuFixture f;
        TzelScene& s = f.S();
        c.damage(f);
        f.Esc();
        EXPECT_TRUE(s.ErrorMessage.empty()) << s.ErrorMessage;
        f.Click(kLoadX, kLoadY);
        f.Tick();
        ASSERT_EQ(s.MenuPage, kMenuLoadPage);
        EXPECT_NE(s.ErrorMessage.find(c.why), std::string::npos) << s.ErrorMessage;
    }
}

// A new game whose start function fails (a damaged sound bank) brings the game before it back and
// opens the menu again.
TEST(MenuFlow, ANewGameThatFailsBringsTheGameBack)
{
    SaveMenuFixture f;
    TzelScene& s = f.S();
    SceneFile start;
    start.Functions = {ScriptFunction("start", {ScriptCommand(18, {7, 1, 5}), ScriptCommand(48, {}, {"bad.bnk"})})};
    f.Folder.Write("SCENE/mov04.zel", SceneFileWrite(start));
    f.Folder.Write("SFX/bad.bnk", std::vector<uint8_t>(16, 0xff));
    s.Vars[10] = 42;
    InventoryAddItem(s.Inventory, 4);
    f.Esc();
    f.Click(kNewGameX, kNewGameY);
    EXPECT_NE(s.ErrorMessage.find("Cannot start a new game: sound bank"), std::string::npos) << s.ErrorMessage;
    EXPECT_TRUE(s.MenuShown);
    EXPECT_EQ(s.MenuPage, kMenuMainPage);
    EXPECT_EQ(s.SceneName.View(), "room.zel");
    EXPECT_EQ(s.Vars[10], 42);
    EXPECT_EQ(s.Vars[7], 0);
    ASSERT_EQ(s.Inventory.Items.size(), 1u);
    EXPECT_EQ(s.Inventory.Items[0], 4);
    EXPECT_FALSE(s.Loaded);
    f.Esc();
    EXPECT_FALSE(s.MenuShown);
    EXPECT_TRUE(s.ControlOn);
}
