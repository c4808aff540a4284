// The inventory panel at the bottom of the screen: carried items, the held item, the last combine
// pair, and the screen buttons that scripts make. The record lies in the scene record and starts
// zeroed; every procedure takes it first.
#pragma once

#include "../../platform/scenegraph.h"
#include "../../platform/stream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TzelScene;

constexpr int kInventorySlots = 12;
constexpr int kInventoryCaptions = 64;
constexpr size_t kCaptionFileBytes = kInventoryCaptions * 33;
constexpr size_t kHudButtonBytes = 153;

// One screen button: a sprite under the inventory's root with a normal, a hover and a pressed
// picture, and the global function a click on it runs.
struct TzelHudButton {
    TSceneNode* Sprite = nullptr;
    ShortString<32> Name;
    ShortString<32> NormalMaterial;
    ShortString<32> HoverMaterial;
    ShortString<32> PressedMaterial;
    int32_t Function = 0;
};

struct TInventory {
    const TGLMaterialLibrary* Library = nullptr;
    TSceneNode* Root = nullptr;
    std::array<ShortString<32>, kInventoryCaptions> Captions{}; // entry k: item id k + 1
    std::array<TSceneNode*, kInventorySlots> SlotSprites{};
    TSceneNode* Panel = nullptr;
    int32_t CombineFirst = 0;
    int32_t CombineSecond = 0;
    int32_t SlotFunction = 0;
    std::vector<TzelHudButton> Buttons;
    int32_t ButtonCount() const { return static_cast<int32_t>(Buttons.size()); }
    int32_t HoveredButton = 0;
    std::vector<int32_t> Items;
    int32_t ItemCount() const { return static_cast<int32_t>(Items.size()); }
    int32_t HeldItem = 0;
    int32_t FirstVisible = 0;
    float Slide = 0;
};

void InventoryCreate(TInventory& inv, TSceneNode& parent, const TGLMaterialLibrary* library);
// Reads "caption.inv"; a file that cannot be opened raises FileOpenError.
void InventoryLoadCaptions(TInventory& inv);
// Fills the captions from the file's bytes: up to 64 entries of 33 bytes, a short file only the
// leading ones (a cut entry keeps the bytes it got).
void InventoryReadCaptions(TInventory& inv, Stream& in);

void InventoryAddItem(TInventory& inv, int32_t id);
void InventoryRemoveAt(TInventory& inv, int32_t position);
void InventoryClearItems(TInventory& inv);
int32_t InventoryFindItem(const TInventory& inv, int32_t id);
void InventoryRefresh(TInventory& inv);
void InventoryLayout(TInventory& inv);
void InventorySlide(TInventory& inv, int32_t mouseY, float dt);
void InventorySetVisible(TInventory& inv, bool visible);
void InventorySelectItem(TInventory& inv, int32_t id);
std::string InventoryItemMaterialName(const TInventory& inv, int32_t id);
void InventoryShowCaption(TzelScene& scene, int32_t mouseX, int32_t mouseY);

// Centre of slot k on screen for the current slide.
TVector2 InventorySlotCentre(const TInventory& inv, int32_t slot);
// The slot (0..11) whose 48 x 48 box holds the point strictly, -1 for none or a hidden inventory.
int32_t InventorySlotAt(const TInventory& inv, int32_t x, int32_t y);
// A slot is filled when its list position FirstVisible + slot lies in Items.
bool InventorySlotFilled(const TInventory& inv, int32_t slot);
// The carried item a slot shows, -1 when the slot is empty.
int32_t InventorySlotItem(const TInventory& inv, int32_t slot);

void InventoryAddButton(TInventory& inv, int32_t function, std::string_view name, float x, float y,
                        float width, float height, std::string_view normal, std::string_view hover,
                        std::string_view pressed);
void InventoryClearButtons(TInventory& inv);
void InventorySetButtonVisible(TInventory& inv, int32_t index, bool visible);
int32_t InventoryFindButton(const TInventory& inv, std::string_view name);
void InventoryUpdateButtons(TInventory& inv, int32_t mouseX, int32_t mouseY, bool pressed, float dt);

void InventoryWriteButton(const TzelHudButton& button, Stream& out);
void InventoryReadButton(TzelHudButton& button, Stream& in);
// The button block of a save game: the count, the records, then SlotFunction.
void InventoryWriteButtons(const TInventory& inv, Stream& out);
void InventoryReadButtons(TInventory& inv, Stream& in);
