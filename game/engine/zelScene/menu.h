// The in-game menu: main, load, save and authors pages built from the menu page's button pool, the
// page input of each tick, opening and closing over the hidden scene, the new game and the quit
// request.
#pragma once

#include <cstdint>
#include <string_view>

struct TzelScene;

// Page numbers of the menu.
constexpr int32_t kMenuMainPage = 1;
constexpr int32_t kMenuLoadPage = 3;
constexpr int32_t kMenuSavePage = 4;
constexpr int32_t kMenuAuthorsPage = 5;

// MenuItems: the five main buttons in 0 to 4, the back button in 0, slot k in 7 + k.
constexpr int32_t kMenuItemCount = 19;
constexpr int32_t kMenuBackItem = 0;
constexpr int32_t kMenuFirstSlotItem = 7;
constexpr int32_t kMenuSlots = 12;

// The scene a new game starts in.
constexpr std::string_view kNewGameScene = "mov04.zel";

// The caption of an empty slot, "Пусто" in Windows-1251.
constexpr std::string_view kMenuEmptySlotCaption = "\xCF\xF3\xF1\xF2\xEE";

// Builds page 1, 3, 4 or 5; any other number only clears the page.
void MenuBuildPage(TzelScene& scene, int32_t page);
// The menu's tick while it is open: a pending page is built (and that tick does no page input),
// else the page input runs.
void MenuTick(TzelScene& scene, float dt);
void MenuTickInput(TzelScene& scene, float dt);
void MenuOpen(TzelScene& scene);
void MenuClose(TzelScene& scene);
// Builds the page and opens the menu on it; nothing when the menu was never set up or the page is
// none of the four, since such a menu would show nothing and could not be left.
void MenuOpenAt(TzelScene& scene, int32_t page);
// Opens the menu on the page again, as it was before something that closed it was refused and the
// game before it came back: the cursor shown, the effect slots paused, the menu music, and
// resumeAllowed, the menu's own from before (a start function that ran meanwhile may have opened
// the menu or set the menu up anew). Nothing when the menu was never set up.
void MenuReopen(TzelScene& scene, int32_t page, int32_t resumeAllowed);
// Starts a new game. A new-game scene that cannot be read is refused before anything changes: the
// box says why and the menu stays. Should the new game fail after the running game was cleared,
// that game comes back and the menu opens again.
void MenuNewGame(TzelScene& scene);
// The cursor sprite follows the mouse.
void MenuCursorFollow(TzelScene& scene);
