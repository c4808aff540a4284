#include "record.h"

#include "camera.h"

#include <cmath>
#include <numbers>

namespace {

TSceneNode* AddSprite(TSceneNode& parent, const TGLMaterialLibrary* library, std::string_view material,
                      float x, float y, float width, float height, bool visible)
{
    TSceneNode* sprite = SceneNodeAdd(parent, TNodeKind::Sprite);
    sprite->Library = library;
    sprite->MaterialName = std::string(material);
    sprite->X = x;
    sprite->Y = y;
    sprite->Width = width;
    sprite->Height = height;
    sprite->Visible = visible;
    return sprite;
}

} // namespace

void SceneCreate(TzelScene& scene, TSceneNode& root)
{
    scene.DiagonalSlope = float(std::tan(std::numbers::pi / 4));
    scene.QuitRequest = false;
    scene.VideoPlaying = false;
    scene.VideoFile.clear();

    // Later: GridSetColumns (scene, 40)
    // Later: LayerInit (GameLayers[0], root, library 3) — its dummy cube must be the root's first child

    for (TSceneNode*& layer : scene.Layers)
        layer = SceneNodeAdd(root, TNodeKind::DummyCube);

    scene.FadeSprite = AddSprite(root, scene.Library3, "absblack", 400, 300, 800, 600, false);
    scene.FadeTime = -1;

    // Later: OverlayLayerCreate (scene, root)

    scene.SubPanel = AddSprite(root, scene.Library3, "subpanel", 400, 480, 1024, 128, false);

    // Later: SubtitleCreateTexts (scene, root)
    // Later: InventoryCreate (Inventory, root, library 3)

    scene.MenuRoot = SceneNodeAdd(root, TNodeKind::DummyCube);
    if (scene.MenuItems.size() < 16)
        scene.MenuItems.resize(16);
    for (size_t i = 0; i < 16; ++i)
        scene.MenuItems[i] = -1;

    scene.Cursor = AddSprite(root, scene.Library3, "cursor01", 0, 0, 64, 64, true);
    scene.HeldItemSprite = AddSprite(root, scene.Library3, "", 0, 0, 64, 64, true);
    scene.WalkMarker = AddSprite(root, scene.Library3, "p_feet_0000", 0, 0, 32, 32, false);

    SceneResetGame(scene);

    scene.DayTime.Enabled = false;
    // Later: ScriptResetGlobalTimers (scene)

    scene.Title = "Default";
    scene.Description = "";
    scene.SceneName = "";
    scene.PrevSceneName = "";
    scene.LoadFileName.clear();

    // Later: InventoryLoadCaptions (Inventory) ("caption.inv"), then InventoryRefresh (Inventory)
    // Later: SoundLoadComments (Sound, "comments.dat")

    scene.MusicGroup = -2;
    scene.MenuMusicGroup = -1;

    // Later: SceneResetState (scene)
}

void SceneResetGame(TzelScene& scene)
{
    // Later: SoundResetSeqPositions (Sound), then SoundClearSeqGroups (Sound)
    // Later: InventoryClearItems (Inventory)
    // Later: ScriptClearVars (scene, 0, 1023) — variable 1023 survives a new game
    scene.PlayerHitHalfSize[0] = -1;
    scene.PlayerHitHalfSize[1] = -1;
    scene.PlayerClickFunction = -1;
}

void SceneTick(TzelScene& scene, float dt)
{
    // Later: SoundUpdateMusic (Sound, dt) — the music runs on also while the menu is open
    if (scene.MenuShown) {
        // Later: MenuTick (scene, dt)
    } else {
        // Later: WalkMarkerAnimate (scene, dt)
        if (scene.SwitchDelay < 0 && scene.FadeTime < 0) {
            // Later: OverlayTick (scene, dt)
            if (!scene.CloseUpActive) {
                // Later: CursorUpdate (scene)
                SceneTickMaterials(scene, dt);
                SceneTickDayTime(scene, dt);
                SceneTickGame(scene, dt);
            }
        } else {
            // Nothing of the game runs during a fade: no input, objects or scripts.
            SceneTickTransition(scene, dt);
        }
    }
    // Later: InputTickEnd (scene, dt) — in every state
}

void SceneTickGame(TzelScene& scene, float dt)
{
    // Later: InputHandleClick (scene, dt), InputHandleRightClick (scene), InputTickClickCooldown (scene, dt)
    // Later: ObjectTickAnimation (scene, i, dt), then ObjectTickMotion (scene, i, dt), for each object in index order
    if (scene.Player >= 0) {
        // Later: ScriptTickWait (scene, dt)
        // Later: WalkStep (scene, dt)
        // Later: TurnQueueTick (scene, dt)
        // Later: SoundUpdatePositional (Sound, x, y) with the player's x and y
        // Later: SoundUpdateDayNight (Sound, nearest integer of DayTimeDayLevel (DayTime) * 100)
    } else {
        // Without a player the wait still runs down, so scripts waiting on a timer go on.
        scene.Wait -= dt;
    }
    // Later: ScriptResume (scene, dt)
    CameraFollow(scene, dt);
    // Later: SceneSortLayer (scene)
    // Later: InputTickKeys (scene, dt)
    // Later: ScriptTickTimers (scene, dt)
}

void SceneTickMaterials(TzelScene& scene, float dt)
{
    // Later: PackAnimate (pack, library, dt) for the location pack with library 1, the player pack
    // with library 2, the interface pack with library 3 and the menu's pack with its library, in
    // this order
}

void SceneTickDayTime(TzelScene& scene, float dt)
{
    if (!scene.DayTime.Enabled)
        return;
    // Later: DayTimeUpdate (DayTime, library 1, dt)
    // Later: when SunObject >= 0, its x := DayTimeSunX (DayTime), its y := DayTimeSunY (DayTime)
}
