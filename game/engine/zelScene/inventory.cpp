/*
 * Builds and drives the inventory panel: a root node holding a panel sprite, twelve slot sprites
 * and the buttons that scripts add. Items is the carried list, and FirstVisible picks which run of
 * it the slots show. InventoryRefresh copies that run onto the slot sprites; adding or removing an
 * item does not call it, so callers must. Slide runs from 0 to 1 and pushes the panel and slots
 * down by up to one panel height; InventorySlide moves it each tick and then lays the sprites out
 * again. Button records are saved and restored in one fixed field order.
 */
#include "inventory.h"

#include "record.h"
#include "../../platform/files.h"
#include "../../sound/findByName.h"

#include <algorithm>

namespace {

constexpr float kPanelWidth = 1024;
constexpr float kPanelHeight = 64;
constexpr float kSlotSize = 48;
constexpr float kSlideSpeed = 6; // a full slide takes 1/6 s
constexpr float kCaptionY = 525;
constexpr float kCaptionMinLeft = 32;

TSceneNode* NewSprite(TSceneNode& parent, const TGLMaterialLibrary* library, float width, float height)
{
    TSceneNode* sprite = SceneNodeAdd(parent, TNodeKind::Sprite);
    sprite->Library = library;
    sprite->Width = width;
    sprite->Height = height;
    return sprite;
}

// The returned reference points into Buttons, so the next push_back may leave it dangling; use it
// before adding another button.
TzelHudButton& AppendButton(TInventory& inv, std::string_view name, float x, float y, float width,
                            float height)
{
    TzelHudButton button;
    button.Name = name;
    button.Sprite = NewSprite(*inv.Root, inv.Library, width, height);
    button.Sprite->X = x;
    button.Sprite->Y = y;
    inv.Buttons.push_back(button);
    return inv.Buttons.back();
}

bool RootShown(const TInventory& inv)
{
    return inv.Root != nullptr && inv.Root->Visible;
}

bool StrictlyInside(float cx, float cy, float width, float height, int32_t x, int32_t y)
{
    // Edges do not count: for centre 94 and width 48 only x from 71 to 117 is inside.
    return cx - width / 2 < x && x < cx + width / 2 && cy - height / 2 < y && y < cy + height / 2;
}

float PanelHeight(const TInventory& inv)
{
    return inv.Panel != nullptr ? inv.Panel->Height : kPanelHeight;
}

} // namespace

void InventoryCreate(TInventory& inv, TSceneNode& parent, const TGLMaterialLibrary* library)
{
    // Root is made first because every sprite below hangs under it. Slide 1 starts the panel
    // pushed down by its full height, and Layout runs before Refresh so the slot positions are set
    // before any slot is shown.
    inv.Root = SceneNodeAdd(parent, TNodeKind::DummyCube);
    inv.Library = library;
    inv.Panel = NewSprite(*inv.Root, library, kPanelWidth, kPanelHeight);
    inv.Panel->MaterialName = "inv_tb";
    for (auto& slot : inv.SlotSprites)
        slot = NewSprite(*inv.Root, library, kSlotSize, kSlotSize);
    inv.Slide = 1;
    inv.Buttons.clear();
    inv.SlotFunction = 0;
    InventoryLayout(inv);
    InventoryRefresh(inv);
}

void InventoryReadCaptions(TInventory& inv, Stream& in)
{
    // The file is one image of the caption table; a short one fills the table only as far as its
    // bytes reach, so a cut entry keeps its remaining characters.
    const size_t count = std::min(in.Remaining(), kCaptionFileBytes);
    const std::vector<uint8_t> bytes = in.ReadByteVector(count);
    // Each entry takes 33 bytes, a length byte then 32 characters: byte 33 is entry 1's length,
    // and byte 34 is that entry's first character.
    for (size_t i = 0; i < count; ++i) {
        ShortString<32>& caption = inv.Captions[i / 33];
        const size_t offset = i % 33;
        if (offset == 0)
            caption.Length = bytes[i];
        else
            caption.Chars[offset - 1] = char(bytes[i]);
    }
}

void InventoryLoadCaptions(TInventory& inv)
{
    GameFileReadWith("item captions", "caption.inv", [&](Stream& in) { InventoryReadCaptions(inv, in); });
}

void InventoryAddItem(TInventory& inv, int32_t id)
{
    inv.Items.push_back(id);
}

void InventoryRemoveAt(TInventory& inv, int32_t position)
{
    if (position < 0 || position >= inv.ItemCount())
        return;
    inv.Items.erase(inv.Items.begin() + position);
    // With 14 items left and FirstVisible 5, the sum 19 is above 12, so FirstVisible becomes 2.
    // The slots are not refreshed here.
    if (inv.FirstVisible + inv.ItemCount() > kInventorySlots)
        inv.FirstVisible = inv.ItemCount() - kInventorySlots;
}

void InventoryClearItems(TInventory& inv)
{
    inv.Items.clear();
    // An empty list shows from its start again; a scrolled position kept here would hide the
    // first items picked up afterwards.
    inv.FirstVisible = 0;
    // With no items, every slot sprite ends up hidden.
    InventoryRefresh(inv);
}

int32_t InventoryFindItem(const TInventory& inv, int32_t id)
{
    const auto it = std::find(inv.Items.begin(), inv.Items.end(), id);
    return it == inv.Items.end() ? -1 : int32_t(it - inv.Items.begin());
}

bool InventorySlotFilled(const TInventory& inv, int32_t slot)
{
    if (slot < 0 || slot >= kInventorySlots)
        return false;
    // The sum is widened so it cannot overflow int32, and a negative position counts as empty.
    const int64_t position = int64_t(inv.FirstVisible) + slot;
    return position >= 0 && position < inv.ItemCount();
}

int32_t InventorySlotItem(const TInventory& inv, int32_t slot)
{
    return InventorySlotFilled(inv, slot) ? inv.Items[size_t(inv.FirstVisible + slot)] : -1;
}

void InventoryRefresh(TInventory& inv)
{
    for (int32_t k = 0; k < kInventorySlots; ++k) {
        TSceneNode* slot = inv.SlotSprites[k];
        if (slot == nullptr)
            continue;
        slot->Visible = InventorySlotFilled(inv, k);
        if (slot->Visible)
            slot->MaterialName = InventoryItemMaterialName(inv, InventorySlotItem(inv, k));
    }
}

TVector2 InventorySlotCentre(const TInventory& inv, int32_t slot)
{
    // Slots are 200/3 apart from x 94, so slot 3 sits at 294. Y is 573 at Slide 0 and 637 at Slide
    // 1 with a 64-high panel.
    return TVector2{float(slot) * (200.0f / 3.0f) + 70 + 24, 573 + PanelHeight(inv) * inv.Slide};
}

void InventoryLayout(TInventory& inv)
{
    if (inv.Panel != nullptr) {
        inv.Panel->X = 512;
        // This tracks the slots' own Y, 5 higher: 568 when fully shown.
        inv.Panel->Y = 568 + inv.Panel->Height * inv.Slide;
    }
    for (int32_t k = 0; k < kInventorySlots; ++k) {
        if (inv.SlotSprites[k] == nullptr)
            continue;
        const TVector2 centre = InventorySlotCentre(inv, k);
        inv.SlotSprites[k]->X = centre.X;
        inv.SlotSprites[k]->Y = centre.Y;
    }
}

void InventorySlide(TInventory& inv, int32_t mouseY, float dt)
{
    // Without a panel sprite, the same position is worked out from the default height, so the top
    // edge is still found.
    const float panelY = inv.Panel != nullptr ? inv.Panel->Y : 568 + kPanelHeight * inv.Slide;
    const float panelTop = panelY - PanelHeight(inv) / 2;
    // A mouse low on the screen slides the panel in, toward 0; anywhere else it slides out. At dt
    // 1/60 each tick moves Slide by 0.1, so the move takes ten ticks.
    if (mouseY > 550 || mouseY > panelTop)
        inv.Slide -= kSlideSpeed * dt;
    else
        inv.Slide += kSlideSpeed * dt;
    inv.Slide = std::clamp(inv.Slide, 0.0f, 1.0f);
    InventoryLayout(inv);
}

void InventorySetVisible(TInventory& inv, bool visible)
{
    if (inv.Root != nullptr)
        inv.Root->Visible = visible;
}

void InventorySelectItem(TInventory& inv, int32_t id)
{
    // Picking a second, different item while one is held records the pair with the smaller id
    // first and drops the held item. For example, holding 7 and picking 3 gives 3 and 7. Otherwise
    // the picked item becomes held and the pair is cleared.
    if (inv.HeldItem >= 0 && id != inv.HeldItem) {
        inv.CombineFirst = std::min(inv.HeldItem, id);
        inv.CombineSecond = std::max(inv.HeldItem, id);
        inv.HeldItem = -1;
        InventoryRefresh(inv);
    } else {
        inv.HeldItem = id;
        inv.CombineFirst = -1;
        inv.CombineSecond = -1;
    }
}

std::string InventoryItemMaterialName(const TInventory&, int32_t id)
{
    // Ids are padded to three digits: 5 becomes inv_005, 42 becomes inv_042, and 123 becomes
    // inv_123.
    const std::string digits = std::to_string(id);
    if (id < 10)
        return "inv_00" + digits;
    if (id < 100)
        return "inv_0" + digits;
    return "inv_" + digits;
}

int32_t InventorySlotAt(const TInventory& inv, int32_t x, int32_t y)
{
    if (!RootShown(inv))
        return -1;
    // The lowest slot whose box holds the point is returned.
    for (int32_t k = 0; k < kInventorySlots; ++k) {
        const TVector2 centre = InventorySlotCentre(inv, k);
        if (StrictlyInside(centre.X, centre.Y, kSlotSize, kSlotSize, x, y))
            return k;
    }
    return -1;
}

void InventoryShowCaption(TzelScene& scene, int32_t mouseX, int32_t mouseY)
{
    TSceneNode* const text = scene.HintText != nullptr ? scene.HintText->Node : nullptr;
    if (text == nullptr)
        return;
    text->Visible = false;
    const TInventory& inv = scene.Inventory;
    const int32_t slot = InventorySlotAt(inv, mouseX, mouseY);
    // A slot of -1 from InventorySlotAt is rejected here as unfilled.
    if (!InventorySlotFilled(inv, slot))
        return;
    const int32_t id = InventorySlotItem(inv, slot);
    // Captions exist for ids 1..64; any other id shows an empty caption.
    const std::string caption =
        id >= 1 && id <= kInventoryCaptions ? inv.Captions[size_t(id - 1)].Str() : std::string();
    HudStringSetText(*scene.HintText, caption);
    const float o = HudStringLineOffset(*scene.HintText, 0);
    const TVector2 centre = InventorySlotCentre(inv, slot);
    text->Visible = true;
    // This keeps the caption's left edge at or right of 32. With centre 94 and offset -80 the sum
    // is 14, so X becomes 112 and the edge lands on 32.
    text->X = centre.X + o < kCaptionMinLeft ? kCaptionMinLeft - o : centre.X;
    text->Y = kCaptionY;
}

void InventoryAddButton(TInventory& inv, int32_t function, std::string_view name, float x, float y,
                        float width, float height, std::string_view normal, std::string_view hover,
                        std::string_view pressed)
{
    // A name already in use, or an inventory not yet created, adds nothing and gives no error.
    if (InventoryFindButton(inv, name) >= 0 || inv.Root == nullptr)
        return;
    TzelHudButton& button = AppendButton(inv, name, x, y, width, height);
    button.NormalMaterial = normal;
    button.HoverMaterial = hover;
    button.PressedMaterial = pressed;
    button.Function = function;
}

void InventoryClearButtons(TInventory& inv)
{
    // The sprites are freed before the list is emptied, so none stay behind under Root.
    for (TzelHudButton& button : inv.Buttons)
        SceneNodeFree(button.Sprite);
    inv.Buttons.clear();
}

void InventorySetButtonVisible(TInventory& inv, int32_t index, bool visible)
{
    if (index < 0 || index >= inv.ButtonCount())
        return;
    inv.Buttons[size_t(index)].Sprite->Visible = visible;
}

int32_t InventoryFindButton(const TInventory& inv, std::string_view name)
{
    return FindByName(inv.Buttons, name);
}

void InventoryUpdateButtons(TInventory& inv, int32_t mouseX, int32_t mouseY, bool pressed, float dt)
{
    // The slide still runs while the inventory is hidden; only the button hover is skipped.
    inv.HoveredButton = -1;
    InventorySlide(inv, mouseY, dt);
    if (!RootShown(inv))
        return;
    for (int32_t i = 0; i < inv.ButtonCount(); ++i) {
        TzelHudButton& button = inv.Buttons[size_t(i)];
        TSceneNode& sprite = *button.Sprite;
        // Only the first visible button under the mouse gets the hover or pressed picture. Any
        // other button, even one overlapping it, shows its normal picture.
        if (inv.HoveredButton < 0 && sprite.Visible &&
            StrictlyInside(sprite.X, sprite.Y, sprite.Width, sprite.Height, mouseX, mouseY)) {
            inv.HoveredButton = i;
            sprite.MaterialName = pressed ? button.PressedMaterial.Str() : button.HoverMaterial.Str();
        } else {
            sprite.MaterialName = button.NormalMaterial.Str();
        }
    }
}

// This field order is the save format and must match InventoryReadButton.
void InventoryWriteButton(const TzelHudButton& button, Stream& out)
{
    out.WriteString(button.Name);
    out.WriteString(button.NormalMaterial);
    out.WriteString(button.HoverMaterial);
    out.WriteString(button.PressedMaterial);
    out.WriteInt32(button.Function);
    out.WriteBool(button.Sprite->Visible);
    out.WriteFloat32(button.Sprite->X);
    out.WriteFloat32(button.Sprite->Y);
    out.WriteFloat32(button.Sprite->Width);
    out.WriteFloat32(button.Sprite->Height);
}

void InventoryReadButton(TzelHudButton& button, Stream& in)
{
    in.Require(kHudButtonBytes);
    in.ReadString(button.Name);
    in.ReadString(button.NormalMaterial);
    in.ReadString(button.HoverMaterial);
    in.ReadString(button.PressedMaterial);
    button.Function = in.ReadInt32();
    TSceneNode& sprite = *button.Sprite;
    // A restored button shows its normal picture, whatever picture it had when saved.
    sprite.MaterialName = button.NormalMaterial.Str();
    sprite.Visible = in.ReadBool();
    sprite.X = in.ReadFloat32();
    sprite.Y = in.ReadFloat32();
    sprite.Width = in.ReadFloat32();
    sprite.Height = in.ReadFloat32();
}

void InventoryWriteButtons(const TInventory& inv, Stream& out)
{
    out.WriteInt32(inv.ButtonCount());
    for (const TzelHudButton& button : inv.Buttons)
        InventoryWriteButton(button, out);
    out.WriteInt32(inv.SlotFunction);
}

void InventoryReadButtons(TInventory& inv, Stream& in)
{
    // The current buttons' sprites are freed before the stored ones replace them.
    InventoryClearButtons(inv);
    const int32_t count = in.ReadInt32();
    in.RequireCount(count, kHudButtonBytes);
    // This fails before any placeholder is made, because AppendButton needs Root to hang sprites
    // under.
    if (count > 0 && inv.Root == nullptr)
        throw ReadError("screen buttons restored before the inventory exists");
    for (int32_t i = 0; i < count; ++i) {
        // Each stored record gets a placeholder of its own. Adding the placeholders by name would
        // refuse the next one after a record that is itself named "def" and leave a record without
        // a button to read into.
        InventoryReadButton(AppendButton(inv, "def", 0, 0, 0, 0), in);
    }
    // SlotFunction follows the records, in the same order InventoryWriteButtons writes it.
    inv.SlotFunction = in.ReadInt32();
}
