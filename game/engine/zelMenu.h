// The in-game menu page: a fixed pool of picture buttons and text strings drawn from the menu's own
// graphics pack, filled by taking buttons one after the other and emptied by releasing them all.
#pragma once

#include "GLHUDString.h"
#include "texture.h"

#include "../platform/scenegraph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

constexpr int32_t kMenuButtons = 32;
constexpr int32_t kMenuStrings = 16;
// Menu strings wrap at this many pixels.
constexpr int32_t kMenuStringWrap = 400;

struct TMenuButton {
    TSceneNode* Sprite = nullptr; // under the page's ButtonRoot, drawing from the page's library
    float X = 0, Y = 0;           // centre as the button was taken, screen pixels
    float HitLeft = 0, HitTop = 0, HitWidth = 0, HitHeight = 0;
    bool Used = false;            // belongs to the current page
};

// Buttons that move together by an offset.
struct TMenuOGroup {
    float OffsetX = 0, OffsetY = 0;
    std::vector<int32_t> Items; // button indexes
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
};

struct TMenuPage {
    TzelMatLib Pack;                       // "GFX\menu.vkp", loaded by script command 47
    TGLMaterialLibrary* Library = nullptr; // the fourth library of the game shell
    TSceneNode* ButtonRoot = nullptr;      // holds the button sprites; shown while the menu is open
    TSceneNode* FadeRoot = nullptr;
    std::array<TMenuButton, kMenuButtons> Buttons{};
    TSceneNode* PageFadeSprite = nullptr;
    float PageFadeTime = -1; // -1 while no page fade runs
    bool PageFadeIn = false;
    int32_t PageFadeMaterial = 0; // index of "absblack" in Library
    int32_t ResumeAllowed = 0;    // 1 when the menu was opened from the running game
    // The text sprites; their nodes hang under the page's parent.
    std::array<std::unique_ptr<THUDString>, kMenuStrings> Strings;
    int32_t PendingPage = -1; // page to build at the next menu tick; -1 none
    TMenuOGroup Group;
};

// Sets the page up under parent: roots, the button pool, the strings (each reads "fnt1.dat";
// FileOpenError when it is missing) and the fade sprite. Library must be set. A second set-up
// replaces the objects of the first.
void MenuPageInit(TMenuPage& page, TSceneNode& parent);
// True once MenuPageInit has run.
bool MenuPageReady(const TMenuPage& page);
// Frees every button and hides the strings.
void MenuPageClear(TMenuPage& page);
// Takes the first free button: the picture centred at (x, y), shown, with its own rectangle as hit
// rectangle. The button's index, or -1 when all are in use.
int32_t MenuPageAddButton(TMenuPage& page, std::string_view material, float x, float y, float width, float height);
void MenuButtonSetHitRect(TMenuButton& button, float left, float top, float width, float height);
// The mouse lies strictly inside button i's hit rectangle; false for any other i.
bool MenuPageButtonUnderCursor(const TMenuPage& page, int32_t i, int32_t mouseX, int32_t mouseY);
// Shows string i (0 to 15) centred at (x, y), wrapped at 400 pixels; any other i does nothing.
void MenuPageShowString(TMenuPage& page, int32_t i, std::string_view text, float height, float x, float y);
void MenuPageHideString(TMenuPage& page, int32_t i);
void MenuPageHideStrings(TMenuPage& page);
void MenuGroupClear(TMenuOGroup& group);
// Places the group's buttons at their stored centre plus the group's offset.
void MenuPageMoveGroup(TMenuPage& page);
// Shows button i with another picture; nothing for a free or unknown button.
void MenuPageSetButtonMaterial(TMenuPage& page, int32_t i, std::string_view material);
void MenuPageShowButton(TMenuPage& page, int32_t i, bool shown);
bool MenuPageButtonShown(const TMenuPage& page, int32_t i);
