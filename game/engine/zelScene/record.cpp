#include "record.h"

#include "camera.h"
#include "cursor.h"
#include "facing.h"
#include "files.h"
#include "grid.h"
#include "input.h"
#include "inventory.h"
#include "keys.h"
#include "menu.h"
#include "save.h"
#include "objects.h"
#include "overlays.h"
#include "script.h"
#include "subtitles.h"
#include "timers.h"
#include "walk.h"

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

    GridSetColumns(scene, 40);
    // Layer 0's dummy cube is the root's first child: its pictures lie behind the scene's objects.
    LayerInit(scene.GameLayers[0], root, scene.Library3);

    for (TSceneNode*& layer : scene.Layers)
        layer = SceneNodeAdd(root, TNodeKind::DummyCube);

    scene.FadeSprite = AddSprite(root, scene.Library3, "absblack", 400, 300, 800, 600, false);
    scene.FadeTime = -1;

    OverlayLayerCreate(scene, root);

    scene.SubPanel = AddSprite(root, scene.Library3, "subpanel", 400, 480, 1024, 128, false);

    SubtitleCreateTexts(scene, root);
    InventoryCreate(scene.Inventory, root, scene.Library3);

    scene.MenuRoot = SceneNodeAdd(root, TNodeKind::DummyCube);
    scene.MenuItems.assign(size_t(kMenuItemCount), -1);

    scene.Cursor = AddSprite(root, scene.Library3, "cursor01", 0, 0, 64, 64, true);
    scene.HeldItemSprite = AddSprite(root, scene.Library3, "", 0, 0, 64, 64, true);
    scene.WalkMarker = AddSprite(root, scene.Library3, "p_feet_0000", 0, 0, 32, 32, false);

    SceneResetGame(scene);

    scene.DayTime.Enabled = false;
    ScriptResetGlobalTimers(scene);

    scene.Title = "Default";
    scene.Description = "";
    scene.SceneName = "";
    scene.PrevSceneName = "";
    scene.LoadFileName.clear();

    InventoryLoadCaptions(scene.Inventory);
    InventoryRefresh(scene.Inventory);
    SoundLoadComments(scene.Sound, "comments.dat");

    scene.MusicGroup = -2;
    scene.MenuMusicGroup = -1;

    SceneResetState(scene);
}

void SceneResetGame(TzelScene& scene)
{
    SoundResetSeqPositions(scene.Sound);
    SoundClearSeqGroups(scene.Sound);
    InventoryClearItems(scene.Inventory);
    // Variable 1023 survives a new game: only the first 1023 are cleared.
    ScriptClearVars(scene, 0, 1023);
    scene.PlayerHitHalfSize[0] = -1;
    scene.PlayerHitHalfSize[1] = -1;
    scene.PlayerClickFunction = -1;
}

void SceneTick(TzelScene& scene, float dt)
{
    // The music runs on also while the menu is open.
    SoundUpdateMusic(scene.Sound, dt);
    if (scene.MenuShown) {
        MenuTick(scene, dt);
    } else {
        WalkMarkerAnimate(scene, dt);
        if (scene.SwitchDelay < 0 && scene.FadeTime < 0) {
            OverlayTick(scene, dt);
            if (!scene.CloseUpActive) {
                CursorUpdate(scene);
                SceneTickMaterials(scene, dt);
                SceneTickDayTime(scene, dt);
                SceneTickGame(scene, dt);
            }
        } else {
            // Nothing of the game runs during a fade: no input, objects or scripts.
            SceneTickTransition(scene, dt);
        }
    }
    // A load whose load scene waited ends once that scene's run has restored the save or ended.
    SaveTickLoad(scene);
    InputTickEnd(scene, dt);
}

void SceneTickGame(TzelScene& scene, float dt)
{
    InputHandleClick(scene, dt);
    InputHandleRightClick(scene);
    InputTickClickCooldown(scene, dt);
    // Objects move and animate in index order, before the player's walk step of the same tick.
    for (int32_t i = 0; i < scene.ObjectCount(); ++i) {
        ObjectTickAnimation(scene, i, dt);
        ObjectTickMotion(scene, i, dt);
    }
    if (scene.Player >= 0) {
        ScriptTickWait(scene, dt);
        WalkStep(scene, dt);
        TurnQueueTick(scene, dt);
        // A script may have removed the player during the steps above.
        if (scene.Player >= 0 && scene.Player < scene.ObjectCount()) {
            const TzelObject& player = scene.Objects[size_t(scene.Player)];
            SoundUpdatePositional(scene.Sound, player.Props[1], player.Props[2]);
        }
        SoundUpdateDayNight(scene.Sound, SceneRoundToInt(DayTimeDayLevel(scene.DayTime) * 100));
    } else {
        // Without a player the wait still runs down, so scripts waiting on a timer go on.
        scene.Wait -= dt;
    }
    ScriptResume(scene, dt);
    CameraFollow(scene, dt);
    SceneSortLayer(scene);
    InputTickKeys(scene, dt);
    ScriptTickTimers(scene, dt);
}

void SceneTickMaterials(TzelScene& scene, float dt)
{
    if (scene.Library1 != nullptr)
        PackAnimate(scene.ObjectMaterials, *scene.Library1, dt);
    if (scene.Library2 != nullptr)
        PackAnimate(scene.PlayerMaterials, *scene.Library2, dt);
    if (scene.Library3 != nullptr)
        PackAnimate(scene.InterfaceMaterials, *scene.Library3, dt);
    if (scene.Menu.Library != nullptr)
        PackAnimate(scene.Menu.Pack, *scene.Menu.Library, dt);
}

void SceneTickDayTime(TzelScene& scene, float dt)
{
    if (!scene.DayTime.Enabled)
        return;
    DayTimeUpdate(scene.DayTime, scene.Library1, dt);
    if (ObjectValid(scene, scene.SunObject)) {
        TzelObject& sun = scene.Objects[size_t(scene.SunObject)];
        sun.Props[kPropX] = DayTimeSunX(scene.DayTime);
        sun.Props[kPropY] = DayTimeSunY(scene.DayTime);
    }
}

void SceneReportError(TzelScene& scene, std::string_view text)
{
    if (!scene.ErrorMessage.empty())
        scene.ErrorMessage += "\r";
    scene.ErrorMessage += text;
}
