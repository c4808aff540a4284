/*
 * Builds and runs the menu page declared in zelMenu.h. MenuPageInit makes two dummy-cube roots
 * under the parent, one hidden sprite per button slot under ButtonRoot, the string pool and a
 * full-screen black fade sprite under FadeRoot. After that, MenuPageAddButton takes slots
 * first-fit and shows their sprites, and MenuPageClear hides and releases them all at once. Every
 * call that works on one button or string looks it up through a bounds-checked helper, so an index
 * outside the pool does nothing. MenuPageInit must run first, because the slot sprites and the
 * strings exist only after it.
 */
#include "zelMenu.h"

#include <string>

namespace {

constexpr int32_t kFontTextureSize = 512;
// Starting height of every string; MenuPageShowString replaces it with the height it is given.
constexpr float kDefaultStringHeight = 16;

// Every sprite made here starts hidden, so a freshly set-up page draws nothing until a button is
// taken.
TSceneNode* AddHudSprite(TSceneNode& parent, const TGLMaterialLibrary* library)
{
    TSceneNode* sprite = SceneNodeAdd(parent, TNodeKind::Sprite);
    sprite->Library = library;
    sprite->Visible = false;
    return sprite;
}

// Null for any index outside 0 to kMenuButtons - 1 (for example -1 or 32); callers treat null as
// nothing to do.
TMenuButton* ButtonAt(TMenuPage& page, int32_t i)
{
    if (i < 0 || i >= kMenuButtons)
        return nullptr;
    return &page.Buttons[size_t(i)];
}

const TMenuButton* ButtonAt(const TMenuPage& page, int32_t i)
{
    if (i < 0 || i >= kMenuButtons)
        return nullptr;
    return &page.Buttons[size_t(i)];
}

// Null outside 0 to kMenuStrings - 1, and also for a slot MenuPageInit has not filled yet, since
// get() on an empty pointer gives null.
THUDString* StringAt(TMenuPage& page, int32_t i)
{
    if (i < 0 || i >= kMenuStrings)
        return nullptr;
    return page.Strings[size_t(i)].get();
}

// A repeated set-up makes a new set of objects; the old ones would only sit unseen in the scene
// graph, so they go.
void MenuPageFreeObjects(TMenuPage& page)
{
    // The string nodes hang under the page's parent rather than under either root, so each one has
    // to be freed here by itself.
    for (std::unique_ptr<THUDString>& text : page.Strings) {
        if (text != nullptr)
            SceneNodeFree(text->Node);
        text.reset();
    }
    if (page.FadeRoot != nullptr)
        SceneNodeFree(page.FadeRoot);
    if (page.ButtonRoot != nullptr)
        SceneNodeFree(page.ButtonRoot);
    page.FadeRoot = nullptr;
    page.ButtonRoot = nullptr;
    page.PageFadeSprite = nullptr;
    // Button records still point at sprites made under the old ButtonRoot; resetting them (Sprite
    // null, Used false) comes before MenuPageInit makes new ones.
    for (TMenuButton& button : page.Buttons)
        button = TMenuButton{};
}

} // namespace

void MenuPageInit(TMenuPage& page, TSceneNode& parent)
{
    // On the first set-up every root and string is null, so this only resets the button records.
    MenuPageFreeObjects(page);
    page.ButtonRoot = SceneNodeAdd(parent, TNodeKind::DummyCube);
    page.FadeRoot = SceneNodeAdd(parent, TNodeKind::DummyCube);
    // All kMenuButtons sprites are made up front; taking a button later reuses one of these and
    // never creates a node.
    for (TMenuButton& button : page.Buttons) {
        button.Sprite = AddHudSprite(*page.ButtonRoot, page.Library);
        button.Used = false;
    }
    for (std::unique_ptr<THUDString>& slot : page.Strings) {
        slot = HudStringCreate(parent);
        THUDString& text = *slot;
        text.Node->X = 10;
        text.Node->Y = 10;
        text.Node->Library = page.Library;
        text.Node->MaterialName = "fnt1";
        HudStringLoadFont(text, "fnt1.dat", kFontTextureSize);
        text.Alignment = 0;
        text.Node->Height = kDefaultStringHeight;
        HudStringRender(text);
    }
    // PageFadeMaterial keeps its previous value when the library is null or has no "absblack".
    if (page.Library != nullptr) {
        const int32_t fade = MaterialLibraryIndexOf(*page.Library, "absblack");
        if (fade >= 0)
            page.PageFadeMaterial = fade;
    }
    // Sprites are placed by their centre (compare the hit rectangle in MenuPageAddButton), so a
    // centre of 400,300 with size 800 by 600 covers the screen from 0,0 to 800,600.
    page.PageFadeSprite = AddHudSprite(*page.FadeRoot, page.Library);
    page.PageFadeSprite->X = 400;
    page.PageFadeSprite->Y = 300;
    page.PageFadeSprite->Width = 800;
    page.PageFadeSprite->Height = 600;
    page.PageFadeSprite->MaterialName = "absblack";
    page.PageFadeTime = -1;
    page.PendingPage = -1;
    MenuGroupClear(page.Group);
    page.Group.OffsetX = 0;
    page.Group.OffsetY = 0;
    page.ResumeAllowed = 0;
}

bool MenuPageReady(const TMenuPage& page) { return page.ButtonRoot != nullptr; }

// Sprites stay in the scene, only hidden, so the next MenuPageAddButton can reuse them; the group
// is emptied too, so MenuPageMoveGroup no longer moves released buttons.
void MenuPageClear(TMenuPage& page)
{
    MenuGroupClear(page.Group);
    for (TMenuButton& button : page.Buttons) {
        if (button.Sprite != nullptr)
            button.Sprite->Visible = false;
        button.Used = false;
    }
    MenuPageHideStrings(page);
}

int32_t MenuPageAddButton(TMenuPage& page, std::string_view material, float x, float y, float width, float height)
{
    // First fit: with buttons 0 and 2 in use and 1 free, the new button gets index 1.
    for (int32_t i = 0; i < kMenuButtons; ++i) {
        TMenuButton& button = page.Buttons[size_t(i)];
        if (button.Used)
            continue;
        // Before MenuPageInit the sprite is null, but the slot is still taken and its hit
        // rectangle set.
        if (button.Sprite != nullptr) {
            button.Sprite->MaterialName = std::string(material);
            button.Sprite->X = x;
            button.Sprite->Y = y;
            button.Sprite->Width = width;
            button.Sprite->Height = height;
            button.Sprite->Visible = true;
        }
        // The stored centre is the base that MenuPageMoveGroup adds the group offset to.
        button.X = x;
        button.Y = y;
        button.Used = true;
        // Example: x 400, y 300, width 200, height 50 gives a hit rectangle from left 300, top
        // 275, 200 by 50.
        MenuButtonSetHitRect(button, x - width / 2, y - height / 2, width, height);
        return i;
    }
    return -1;
}

void MenuButtonSetHitRect(TMenuButton& button, float left, float top, float width, float height)
{
    button.HitLeft = left;
    button.HitTop = top;
    button.HitWidth = width;
    button.HitHeight = height;
}

bool MenuPageButtonUnderCursor(const TMenuPage& page, int32_t i, int32_t mouseX, int32_t mouseY)
{
    const TMenuButton* button = ButtonAt(page, i);
    if (button == nullptr)
        return false;
    const float mx = float(mouseX);
    const float my = float(mouseY);
    // The comparisons are strict: with left 300 and width 200, mouse x 300 and 500 miss and 301 to
    // 499 hit.
    return button->HitLeft < mx && mx < button->HitLeft + button->HitWidth && button->HitTop < my &&
           my < button->HitTop + button->HitHeight;
}

void MenuPageShowString(TMenuPage& page, int32_t i, std::string_view text, float height, float x, float y)
{
    THUDString* hud = StringAt(page, i);
    if (hud == nullptr)
        return;
    hud->Node->Height = height;
    hud->Alignment = 1;
    HudStringSetWrappedText(*hud, text, kMenuStringWrap);
    hud->Node->X = x;
    hud->Node->Y = y;
    hud->Node->Visible = true;
}

void MenuPageHideString(TMenuPage& page, int32_t i)
{
    if (THUDString* hud = StringAt(page, i))
        hud->Node->Visible = false;
}

void MenuPageHideStrings(TMenuPage& page)
{
    for (int32_t i = 0; i < kMenuStrings; ++i)
        MenuPageHideString(page, i);
}

void MenuGroupClear(TMenuOGroup& group) { group.Items.clear(); }

void MenuPageMoveGroup(TMenuPage& page)
{
    // Each call starts from the stored centre, so calling it again with the same offset leaves the
    // buttons where they are instead of moving them further.
    for (const int32_t i : page.Group.Items) {
        TMenuButton* button = ButtonAt(page, i);
        if (button == nullptr || button->Sprite == nullptr)
            continue;
        button->Sprite->X = button->X + page.Group.OffsetX;
        button->Sprite->Y = button->Y + page.Group.OffsetY;
    }
}

void MenuPageSetButtonMaterial(TMenuPage& page, int32_t i, std::string_view material)
{
    TMenuButton* button = ButtonAt(page, i);
    // Free slots are skipped, so a released button keeps its hidden sprite untouched.
    if (button != nullptr && button->Used && button->Sprite != nullptr)
        button->Sprite->MaterialName = std::string(material);
}

void MenuPageShowButton(TMenuPage& page, int32_t i, bool shown)
{
    TMenuButton* button = ButtonAt(page, i);
    if (button != nullptr && button->Used && button->Sprite != nullptr)
        button->Sprite->Visible = shown;
}

bool MenuPageButtonShown(const TMenuPage& page, int32_t i)
{
    const TMenuButton* button = ButtonAt(page, i);
    return button != nullptr && button->Used && button->Sprite != nullptr && button->Sprite->Visible;
}
