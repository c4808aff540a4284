// Commands for the time of day, the wave playlist, the overlays (screen buttons, page-slide layers,
// sketches, close-up views) and the properties of materials.
#include "commands.h"
#include "objects.h"
#include "overlays.h"
#include "record.h"
#include "script.h"

namespace {

// Sub-operation A1 picks the change: -3 advances the clock by A2/1000, -2 clears the tracks, -1
// resets, 0 adds a track, 1 sets the sun orbit and sun object, and 2 sets the multiplier. Every
// A1, an unknown one included, still ends with the update and the tick below.
void CmdDayTime(TzelScene& scene, const TzelCommand& c, float dt)
{
    TzelDayTime& day = scene.DayTime;
    switch (c.A1()) {
    case -3:
        DayTimeAdvance(day, float(c.A2()) / 1000.0f);
        break;
    case -2:
        DayTimeClearTracks(day);
        break;
    case -1:
        DayTimeReset(day);
        break;
    case 0: {
        // A name that is not in the location pack adds no track, so the count stays unchanged and
        // the curve step is skipped as well.
        const int32_t material = PackFindEntry(scene.ObjectMaterials, c.S1());
        const int32_t before = day.TrackCount;
        if (material >= 0)
            DayTimeAddTrack(day, c.A2(), material);
        // Only a track that was added takes the curve: with all slots full no other track changes.
        if (day.TrackCount > before)
            DayTimeSetCurve(day, day.TrackCount - 1, c.A3());
        break;
    }
    case 1:
        DayTimeSetSunOrbit(day, float(c.A2()), float(c.A3()), float(c.A4()));
        scene.SunObject = ObjectFind(scene, c.S1());
        break;
    case 2:
        // For example, an A2 of 1500 gives a multiplier of 1.5.
        day.Multiplier = float(c.A2()) / 1000.0f;
        break;
    default:
        break;
    }
    // The change shows at once, not on the next tick.
    DayTimeUpdate(day, scene.Library1, 0.01f);
    // After the fixed 0.01 update, the scene's own day-time tick runs with the command's dt.
    SceneTickDayTime(scene, dt);
}

void CmdPlaylistLoad(TzelScene& scene, const TzelCommand&, float)
{
    WavePlaylistLoad(scene.BackMusic, 7);
    scene.BackMusic.PlaylistOn = true;
    // The starting track comes from ScriptRandom with the same count of 7 that the load uses.
    scene.BackMusic.CurrentTrack = ScriptRandom(7);
}

// Only turns the flag on: the playlist is not reloaded and the current track stays as it is.
void CmdPlaylistOn(TzelScene& scene, const TzelCommand&, float) { scene.BackMusic.PlaylistOn = true; }

void CmdPlaylistStop(TzelScene& scene, const TzelCommand&, float) { WavePlaylistStop(scene.BackMusic); }

// Returns null for an index outside 0 to CloseUpCount() - 1, so with two close-ups, index 2 gives
// null. Every caller must check the result.
TzelAddLoc* View(TzelScene& scene, int32_t index)
{
    if (index < 0 || index >= scene.CloseUpCount())
        return nullptr;
    return &scene.CloseUps[size_t(index)];
}

void CmdLayerPicture(TzelScene& scene, const TzelCommand& c)
{
    // Only game layers 0 and 1 exist here, and any other A2 ignores the command.
    if (c.A2() != 0 && c.A2() != 1)
        return;
    TzelGameLayer& layer = scene.GameLayers[size_t(c.A2())];
    const int32_t before = layer.SpriteCount();
    LayerAddSprite(layer, c.S1(), float(c.A3()), float(c.A4()), float(c.A5()), float(c.A6()));
    // If the count did not change, the add failed, so A7 only marks a sprite that was really
    // added: 1 makes it the main sprite, 2 the edge, and any other value neither. The new sprite
    // is at SpriteCount() - 1.
    if (layer.SpriteCount() == before)
        return;
    if (c.A7() == 1)
        LayerSetMain(layer, layer.SpriteCount() - 1);
    else if (c.A7() == 2)
        LayerSetEdge(layer, layer.SpriteCount() - 1);
}

// Sub-operations 7 to 13 work on one close-up view.
void CmdCloseUp(TzelScene& scene, const TzelCommand& c)
{
    TzelAddLoc* view = View(scene, c.A2());
    // An out-of-range view index in A2 makes every sub-operation do nothing.
    if (view == nullptr)
        return;
    switch (c.A1()) {
    case 7:
        CloseUpAddSprite(*view, c.S1(), float(c.A3()), float(c.A4()), float(c.A5()), float(c.A6()));
        break;
    case 8: {
        const int32_t f = ScriptFindFunction(scene, c.S1());
        // The index is checked against the scene's function list as well as for a negative value
        // before the function is handed to the view.
        if (f >= 0 && size_t(f) < scene.Functions.size())
            CloseUpAddFunction(*view, scene.Functions[size_t(f)]);
        break;
    }
    case 9:
        // The function for the area is looked up on the view itself by the name S1, not in
        // scene.Functions. The rectangle A3 to A6 and A7 are passed along with it.
        CloseUpAddArea(*view, CloseUpFindFunction(*view, c.S1()), c.A7(), float(c.A3()), float(c.A4()),
                       float(c.A5()), float(c.A6()));
        break;
    case 10:
        CloseUpShow(*view);
        break;
    case 11:
        CloseUpHide(*view);
        break;
    case 12:
        // A3 must be a slot from 0 to kCloseUpSlots - 1; an A4 above 0 activates the area and 0 or
        // less deactivates it.
        if (c.A3() >= 0 && c.A3() < kCloseUpSlots)
            view->Areas[size_t(c.A3())].Active = c.A4() > 0;
        break;
    case 13:
        // A sprite slot may be empty, so a null entry is skipped along with any out-of-range A3.
        if (c.A3() >= 0 && c.A3() < kCloseUpSlots && view->Sprites[size_t(c.A3())] != nullptr)
            view->Sprites[size_t(c.A3())]->Visible = c.A4() > 0;
        break;
    default:
        break;
    }
}

// A1 1 to 3 work on the inventory's buttons and slot function, 4 adds a layer picture, 6 adds a
// close-up, 7 to 13 go to CmdCloseUp with the same A1, and 15 shows or hides layer 1.
// Sub-operations 5, 14 and unknown values do nothing.
void CmdOverlays(TzelScene& scene, const TzelCommand& c, float)
{
    TInventory& inv = scene.Inventory;
    switch (c.A1()) {
    case 1:
        // The button calls the global function S5, is named S1, takes the rectangle A2 to A5, and
        // passes S2 to S4 through.
        InventoryAddButton(inv, ScriptFindGlobalFunction(scene, c.S5()), c.S1(), float(c.A2()), float(c.A3()),
                           float(c.A4()), float(c.A5()), c.S2(), c.S3(), c.S4());
        break;
    case 2:
        InventorySetButtonVisible(inv, InventoryFindButton(inv, c.S1()), c.A2() > 0);
        break;
    case 3:
        inv.SlotFunction = ScriptFindGlobalFunction(scene, c.S1());
        break;
    case 4:
        CmdLayerPicture(scene, c);
        break;
    case 5:
        // Sketch sequence start: the sketch half goes here.
        break;
    case 6:
        CloseUpAdd(scene);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        CmdCloseUp(scene, c);
        break;
    case 14:
        // A second overlay frame: the sketch half goes here.
        break;
    case 15:
        // A null root of layer 1 leaves the command without effect.
        if (TSceneNode* root = scene.GameLayers[1].Root)
            root->Visible = c.A2() != 0;
        break;
    default:
        break;
    }
}

// Pairs a material pack with the library its entries index into. Pack is a reference, so changes
// reach the scene's own pack; Library may be null.
struct TPackAndLibrary {
    TzelMatLib& Pack;
    TGLMaterialLibrary* Library;
};

TPackAndLibrary PackOf(TzelScene& scene, int32_t which)
{
    // Any value other than 1 to 3, such as 0 or 5, selects the location's object pack with
    // Library1.
    switch (which) {
    case 1:
        return {scene.PlayerMaterials, scene.Library2};
    case 2:
        return {scene.Menu.Pack, scene.Menu.Library};
    case 3:
        return {scene.InterfaceMaterials, scene.Library3};
    default:
        return {scene.ObjectMaterials, scene.Library1};
    }
}

// Properties 1, 2 and 9 to 12 store the raw value on the pack entry. Properties 3 to 8 store value
// / 1000 on the library material, so property 3 with 500 sets the red diffuse to 0.5. These are
// skipped when the material is null, and an unknown property changes nothing.
void SetEntryProperty(TzelPackEntry& entry, TGLLibMaterial* material, int32_t property, int32_t value)
{
    const float fraction = float(value) / 1000.0f;
    switch (property) {
    case 1: entry.ScrollSpeedX = value; break;
    case 2: entry.ScrollSpeedY = value; break;
    case 9: entry.FadeSpeedR = value; break;
    case 10: entry.FadeSpeedG = value; break;
    case 11: entry.FadeSpeedB = value; break;
    case 12: entry.FadeSpeedA = value; break;
    default:
        if (material == nullptr)
            break;
        switch (property) {
        case 3: material->Diffuse.R = fraction; break;
        case 4: material->Diffuse.G = fraction; break;
        case 5: material->Diffuse.B = fraction; break;
        case 6: material->Diffuse.A = fraction; break;
        case 7: material->TextureScale.X = fraction; break;
        case 8: material->TextureScale.Y = fraction; break;
        default: break;
        }
    }
}

} // namespace

// A1 the pack (1 player, 2 menu, 3 interface, else location), A2 the property, A3 the value, S1 the
// entry, or every entry when A4 > 0. Entry k is material k of the pack's library.
void ScriptSetMaterialProperty(TzelScene& scene, const TzelCommand& c, float)
{
    const TPackAndLibrary target = PackOf(scene, c.A1());
    const auto apply = [&](int32_t k) {
        TzelPackEntry* entry = PackEntryAt(target.Pack, k);
        if (entry == nullptr)
            return;
        // The material is used only when the library exists and k is within its materials;
        // otherwise only the entry-side properties apply.
        TGLLibMaterial* material = target.Library != nullptr && size_t(k) < target.Library->Materials.size()
                                       ? &target.Library->Materials[size_t(k)]
                                       : nullptr;
        SetEntryProperty(*entry, material, c.A2(), c.A3());
    };
    if (c.A4() > 0) {
        // S1 is ignored here, and the walk stops at the first k with no entry.
        for (int32_t k = 0; PackEntryAt(target.Pack, k) != nullptr; ++k)
            apply(k);
    } else {
        const int32_t k = PackFindEntry(target.Pack, c.S1());
        // A name that is not in the pack changes nothing.
        if (k >= 0)
            apply(k);
    }
}

void CommandsRegisterOverlays(TCommandTable& table)
{
    table[32] = CmdDayTime;
    table[35] = CmdPlaylistLoad;
    table[36] = CmdPlaylistOn;
    table[37] = CmdPlaylistStop;
    table[38] = CmdOverlays;
    table[40] = ScriptSetMaterialProperty;
}
