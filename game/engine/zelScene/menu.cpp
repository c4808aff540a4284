#include "menu.h"

#include "camera.h"
#include "cursor.h"
#include "files.h"
#include "input.h"
#include "record.h"
#include "save.h"
#include "script.h"

#include "../../platform/files.h"

#include <exception>
#include <string>

namespace {

constexpr float kBackgroundCentre = 512;
constexpr float kBackgroundSize = 1024;

struct TMainButton {
    const char* Material;
    float X, Y;
    float HitLeft, HitTop, HitWidth, HitHeight;
};

// Items 0 to 4 of the main page: new game, save, load, authors, quit.
constexpr TMainButton kMainButtons[] = {
    {"m_but_01", 382, 127, 301, 106, 166, 31},
    {"m_but_03", 380, 160, 320, 149, 136, 30},
    {"m_but_02", 384, 203, 321, 185, 140, 29},
    {"m_but_04", 394, 252, 348, 227, 95, 29},
    {"m_but_05", 406, 292, 361, 277, 78, 24},
};
constexpr int32_t kNewGameItem = 0;
constexpr int32_t kSaveItem = 1;
constexpr int32_t kLoadItem = 2;
constexpr int32_t kAuthorsItem = 3;
constexpr int32_t kQuitItem = 4;

constexpr float kBackX = 138, kBackY = 483, kBackSize = 128;
constexpr float kSlotSize = 64;

float SlotX(int32_t k) { return float(220 + 130 * (k % 4)); }
float SlotY(int32_t k) { return float(190 + 100 * (k / 4)); }

int32_t MouseX(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseX : 0; }
int32_t MouseY(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseY : 0; }

bool LeftButtonTest(TzelScene& scene) { return scene.Input != nullptr && InputKeyTest(*scene.Input, VK_LBUTTON); }

int32_t Item(const TzelScene& scene, int32_t item)
{
    return item >= 0 && size_t(item) < scene.MenuItems.size() ? scene.MenuItems[size_t(item)] : -1;
}

void SetItem(TzelScene& scene, int32_t item, int32_t button)
{
    if (scene.MenuItems.size() < size_t(kMenuItemCount))
        scene.MenuItems.resize(size_t(kMenuItemCount), -1);
    scene.MenuItems[size_t(item)] = button;
}

bool ItemUnderMouse(const TzelScene& scene, int32_t item)
{
    return MenuPageButtonUnderCursor(scene.Menu, Item(scene, item), MouseX(scene), MouseY(scene));
}

bool Released(const TzelScene& scene) { return scene.LeftWasDown && !scene.LeftDown; }

void AddBackground(TzelScene& scene, std::string_view material)
{
    MenuPageAddButton(scene.Menu, material, kBackgroundCentre, kBackgroundCentre, kBackgroundSize, kBackgroundSize);
}

void AddBackButton(TzelScene& scene)
{
    const int32_t back = MenuPageAddButton(scene.Menu, "m_butb1", kBackX, kBackY, kBackSize, kBackSize);
    if (TMenuButton* button = back >= 0 ? &scene.Menu.Buttons[size_t(back)] : nullptr)
        MenuButtonSetHitRect(*button, kBackX - kBackSize / 2, kBackY - kBackSize / 2, kBackSize, kBackSize);
    SetItem(scene, kMenuBackItem, back);
}

void BuildMainPage(TzelScene& scene)
{
    AddBackground(scene, "m_bgr");
    for (int32_t k = 0; k < int32_t(std::size(kMainButtons)); ++k) {
        const TMainButton& b = kMainButtons[k];
        const int32_t i = MenuPageAddButton(scene.Menu, b.Material, b.X, b.Y, 256, 128);
        if (i >= 0)
            MenuButtonSetHitRect(scene.Menu.Buttons[size_t(i)], b.HitLeft, b.HitTop, b.HitWidth, b.HitHeight);
        SetItem(scene, k, i);
    }
    for (int32_t k = 0; k < int32_t(std::size(kMainButtons)); ++k)
        MenuPageShowButton(scene.Menu, Item(scene, k), false);
    SaveScanSlots(scene);
}

void BuildSlotPage(TzelScene& scene, std::string_view background)
{
    AddBackground(scene, "m_bgr");
    AddBackground(scene, background);
    AddBackButton(scene);
    for (int32_t k = 0; k < kMenuSlots; ++k) {
        const std::string picture = SavePictureName(scene, scene.SlotPicture[size_t(k)]);
        SetItem(scene, kMenuFirstSlotItem + k,
                MenuPageAddButton(scene.Menu, picture, SlotX(k), SlotY(k), kSlotSize, kSlotSize));
    }
    for (int32_t k = 0; k < kMenuSlots; ++k) {
        const std::string_view caption = scene.SlotCaption[size_t(k)].View();
        if (!caption.empty())
            MenuPageShowString(scene.Menu, k, caption, 12, SlotX(k), SlotY(k) + 40);
        else
            MenuPageShowString(scene.Menu, k, kMenuEmptySlotCaption, 16, SlotX(k), SlotY(k) + 40);
    }
}

void BackButtonHover(TzelScene& scene)
{
    MenuPageSetButtonMaterial(scene.Menu, Item(scene, kMenuBackItem),
                              ItemUnderMouse(scene, kMenuBackItem) ? "m_butb2" : "m_butb1");
}

// The slot under the mouse shows its hover picture: on the load page only a filled slot, on the
// save page any.
void SlotHover(TzelScene& scene, bool emptyToo)
{
    for (int32_t k = 0; k < kMenuSlots; ++k) {
        const int32_t picture = scene.SlotPicture[size_t(k)];
        const bool hover = ItemUnderMouse(scene, kMenuFirstSlotItem + k) && (emptyToo || picture >= 1);
        const std::string name = SavePictureName(scene, picture);
        MenuPageSetButtonMaterial(scene.Menu, Item(scene, kMenuFirstSlotItem + k), hover ? "L" + name : name);
    }
}

// The first slot in slot order under the mouse (on the load page a filled one), or -1.
int32_t SlotUnderMouse(const TzelScene& scene, bool emptyToo)
{
    for (int32_t k = 0; k < kMenuSlots; ++k)
        if (ItemUnderMouse(scene, kMenuFirstSlotItem + k) && (emptyToo || scene.SlotPicture[size_t(k)] >= 1))
            return k;
    return -1;
}

void ShowSlotCaptions(TzelScene& scene)
{
    for (int32_t k = 0; k < kMenuSlots; ++k)
        if (THUDString* caption = scene.Menu.Strings[size_t(k)].get())
            caption->Node->Visible = true;
}

void MainPageInput(TzelScene& scene)
{
    for (int32_t k = 0; k < int32_t(std::size(kMainButtons)); ++k)
        MenuPageShowButton(scene.Menu, Item(scene, k), ItemUnderMouse(scene, k));
    if (scene.Menu.ResumeAllowed < 1)
        MenuPageShowButton(scene.Menu, Item(scene, kSaveItem), false);
    else if (scene.EscPressed)
        MenuClose(scene);
    if (!Released(scene))
        return;
    for (int32_t k = 0; k < int32_t(std::size(kMainButtons)); ++k) {
        if (!MenuPageButtonShown(scene.Menu, Item(scene, k)))
            continue;
        switch (k) {
        case kNewGameItem: MenuNewGame(scene); break;
        case kSaveItem: scene.Menu.PendingPage = kMenuSavePage; break;
        case kLoadItem: scene.Menu.PendingPage = kMenuLoadPage; break;
        case kAuthorsItem: scene.Menu.PendingPage = kMenuAuthorsPage; break;
        case kQuitItem: scene.QuitRequest = true; break;
        }
        return;
    }
}

// The input the load and save pages share: captions, hover pictures and the back button. Gives the
// slot a release picked (on the load page only a filled one), or -1.
int32_t SlotPageInput(TzelScene& scene, bool emptyToo)
{
    ShowSlotCaptions(scene);
    BackButtonHover(scene);
    SlotHover(scene, emptyToo);
    if (!Released(scene))
        return -1;
    if (ItemUnderMouse(scene, kMenuBackItem))
        scene.Menu.PendingPage = kMenuMainPage;
    return SlotUnderMouse(scene, emptyToo);
}

// The slot is checked before the menu closes: a slot the scan showed as filled that cannot be
// loaded keeps the menu open on this page with the reason in the error box, rather than leaving
// the player in a scene the menu was covering (from a title menu, one Esc cannot leave).
void LoadPageInput(TzelScene& scene)
{
    const int32_t k = SlotPageInput(scene, false);
    if (k >= 0)
        SaveLoadThroughLoadScene(scene, SaveSlotFileName(scene, k + 1));
}

// Saving asks nothing before writing over a slot.
void SavePageInput(TzelScene& scene)
{
    const int32_t k = SlotPageInput(scene, true);
    if (k < 0)
        return;
    SaveWriteGame(scene, SaveSlotFileName(scene, k + 1));
    MenuClose(scene);
}

void AuthorsPageInput(TzelScene& scene)
{
    BackButtonHover(scene);
    if (Released(scene) && ItemUnderMouse(scene, kMenuBackItem))
        scene.Menu.PendingPage = kMenuMainPage;
}

} // namespace

void MenuBuildPage(TzelScene& scene, int32_t page)
{
    MenuPageClear(scene.Menu);
    switch (page) {
    case kMenuMainPage: BuildMainPage(scene); break;
    case kMenuLoadPage:
        BuildSlotPage(scene, "m_loa_bg");
        SaveReportUnusableSlots(scene);
        break;
    case kMenuSavePage: BuildSlotPage(scene, "m_sav_bg"); break;
    case kMenuAuthorsPage:
        AddBackground(scene, "m_bgr");
        AddBackground(scene, "m_aut_bg");
        AddBackButton(scene);
        break;
    default: break;
    }
    MenuPageMoveGroup(scene.Menu);
    scene.MenuPage = page;
}

void MenuTick(TzelScene& scene, float dt)
{
    // The page fade is never started, so a pending page is all that stands between a tick and its
    // input. The page is built in the tick after the click that asked for it; that tick drops the
    // mouse so the click does not act on the new page too.
    if (scene.Menu.PendingPage < 1) {
        MenuTickInput(scene, dt);
        return;
    }
    MenuCursorFollow(scene);
    LeftButtonTest(scene);
    InputClearMouse(scene);
    const int32_t page = scene.Menu.PendingPage;
    scene.Menu.PendingPage = -1;
    MenuBuildPage(scene, page);
}

void MenuTickInput(TzelScene& scene, float dt)
{
    scene.LeftDown = LeftButtonTest(scene);
    MenuCursorFollow(scene);
    if (scene.Menu.PendingPage < 1) {
        switch (scene.MenuPage) {
        case kMenuMainPage: MainPageInput(scene); break;
        case kMenuLoadPage: LoadPageInput(scene); break;
        case kMenuSavePage: SavePageInput(scene); break;
        case kMenuAuthorsPage: AuthorsPageInput(scene); break;
        default: break;
        }
    }
    scene.LeftWasDown = scene.LeftDown;
}

void MenuOpen(TzelScene& scene)
{
    if (scene.Menu.ButtonRoot != nullptr)
        scene.Menu.ButtonRoot->Visible = true;
    for (TSceneNode* layer : scene.Layers)
        if (layer != nullptr)
            layer->Visible = false;
    scene.MenuShown = true;
    SceneShowFade(scene);
    InputSpendPresses(scene);
    if (scene.Cursor != nullptr) {
        scene.CursorWasVisible = scene.Cursor->Visible;
        scene.Cursor->Visible = true;
        scene.Cursor->MaterialName = "cursor01";
    }
    if (scene.HeldItemSprite != nullptr)
        scene.HeldItemSprite->Visible = false;
    MenuPageHideStrings(scene.Menu);
    if (scene.WalkMarker != nullptr)
        scene.WalkMarker->Visible = false;
    SoundPauseSlots(scene.Sound, true);
    MusicSelectGroup(scene.Sound.Music, scene.MenuMusicGroup);
}

void MenuClose(TzelScene& scene)
{
    if (scene.Menu.ButtonRoot != nullptr)
        scene.Menu.ButtonRoot->Visible = false;
    for (TSceneNode* layer : scene.Layers)
        if (layer != nullptr)
            layer->Visible = true;
    scene.MenuShown = false;
    SceneShowFade(scene);
    InputSpendPresses(scene);
    if (scene.Cursor != nullptr)
        scene.Cursor->Visible = scene.CursorWasVisible;
    if (scene.HeldItemSprite != nullptr)
        scene.HeldItemSprite->Visible = scene.Inventory.HeldItem >= 1;
    CursorUpdate(scene);
    MenuPageHideStrings(scene.Menu);
    SoundPauseSlots(scene.Sound, false);
    MusicSelectGroup(scene.Sound.Music, scene.MusicGroup);
}

void MenuOpenAt(TzelScene& scene, int32_t page)
{
    if (!MenuPageReady(scene.Menu))
        return;
    if (page != kMenuMainPage && page != kMenuLoadPage && page != kMenuSavePage && page != kMenuAuthorsPage)
        return;
    MenuBuildPage(scene, page);
    MenuOpen(scene);
}

void MenuReopen(TzelScene& scene, int32_t page, int32_t resumeAllowed)
{
    // The game that came back shows the cursor as it was before the menu opened, also when its
    // start function opened the menu again: opening anew takes that as the visibility to give back
    // on closing, and pauses the effect slots the game came back with.
    scene.MenuShown = false;
    MenuOpenAt(scene, page);
    scene.Menu.ResumeAllowed = resumeAllowed;
}

void MenuNewGame(TzelScene& scene)
{
    // A new game cannot start without its scene: a missing or damaged one keeps the menu open and
    // says so, rather than the click clearing the running game and stopping on the file.
    if (const std::string why = SceneCheckFile(kNewGameScene); !why.empty()) {
        SceneReportError(scene, "Cannot start a new game: " + why);
        return;
    }
    const int32_t resumeAllowed = scene.Menu.ResumeAllowed;
    // From a menu the load scene opened while a load waits, the game to fall back on is the one
    // that load replaced, kept already.
    if (!scene.LoadUnderWay.Active)
        SaveKeepFallback(scene);
    MenuClose(scene);
    try {
        SceneClear(scene);
        SceneResetGame(scene);
        SceneResetState(scene);
        InventoryAddItem(scene.Inventory, 1);
        SceneOpenFile(scene, kNewGameScene);
        ScriptRunFunction(scene, 0, 0, 0, false);
    } catch (const std::exception& e) {
        SceneReportError(scene, "Cannot start a new game: " + std::string(e.what()));
        SaveRollBack(scene);
        MenuReopen(scene, kMenuMainPage, resumeAllowed);
    }
    scene.LoadFallback = {};
    // A new game started from a menu the load scene opened ends the load that was under way.
    scene.LoadUnderWay = {};
    CameraFollow(scene, -1);
    SceneStartFadeIn(scene);
}

void MenuCursorFollow(TzelScene& scene)
{
    if (scene.Cursor == nullptr)
        return;
    scene.Cursor->X = float(MouseX(scene) + kCursorOffset);
    scene.Cursor->Y = float(MouseY(scene) + kCursorOffset);
}
