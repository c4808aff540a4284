#include "camera.h"

#include "files.h"
#include "objects.h"
#include "record.h"
#include "walk.h"

#include <string>

namespace {

float SceneWidth(const TzelScene& scene) { return float(scene.GridColumns()) * float(kGridCell); }

// Keeps a scroll within the scene: never past its right edge, and 0 for a scene narrower than the
// screen.
float ClampScroll(const TzelScene& scene, float x)
{
    if (x + kScreenWidth > SceneWidth(scene))
        x = SceneWidth(scene) - kScreenWidth;
    if (x < 0)
        x = 0;
    return x;
}

// A countdown ends below 0; one that lands exactly on 0 ends too, or it would neither run down
// nor end and the game would stand still behind the transition.
bool CountdownEnded(float& value)
{
    if (value > 0)
        return false;
    if (value == 0)
        value = -1;
    return true;
}

// The fade darkens through the interface library's first material, "absblack". A step past the
// end would leave the alpha outside 0 to 1, which the page slides reuse: it stops at the end.
void SetFadeAlpha(TzelScene& scene)
{
    const float t = scene.FadeTime < 0 ? 0 : scene.FadeTime;
    if (scene.Library3 != nullptr && !scene.Library3->Materials.empty())
        scene.Library3->Materials[0].Diffuse.A = scene.FadeIn ? t : 1 - t;
}

} // namespace

void CameraApplyScroll(TzelScene& scene, float x)
{
    scene.ScrollX = ClampScroll(scene, x);
    for (int32_t i = 0; i < scene.ObjectCount(); ++i)
        ObjectUpdateSprite(scene, i);
    WalkApplyPerspective(scene);
}

void CameraFollow(TzelScene& scene, float dt)
{
    if (dt < 0)
        scene.ScrollTarget = scene.ScrollX;
    if (ObjectValid(scene, scene.CameraObject))
        scene.ScrollTarget = scene.Objects[size_t(scene.CameraObject)].Props[1] - kScreenWidth / 2;
    else if (ObjectValid(scene, scene.Player))
        scene.ScrollTarget = scene.Objects[size_t(scene.Player)].Props[1] - kScreenWidth / 2;
    scene.ScrollTarget = ClampScroll(scene, scene.ScrollTarget);
    scene.ScrollX = scene.ScrollTarget;
    CameraApplyScroll(scene, scene.ScrollX);
}

void SceneStartFadeIn(TzelScene& scene)
{
    scene.FadeTime = 1;
    scene.FadeIn = true;
    SceneShowFade(scene);
}

void SceneShowFade(TzelScene& scene)
{
    const bool shown = scene.FadeTime >= 0 && !scene.MenuShown;
    if (shown)
        SetFadeAlpha(scene);
    if (scene.FadeSprite != nullptr)
        scene.FadeSprite->Visible = shown;
}

void SceneTickTransition(TzelScene& scene, float dt)
{
    if (scene.SwitchDelay >= 0) {
        if (scene.InstantSwitch)
            scene.SwitchDelay = -1;
        else
            scene.SwitchDelay -= 2 * dt;
        if (CountdownEnded(scene.SwitchDelay)) {
            SceneClear(scene);
            // With an empty name the scene stays empty.
            if (!scene.SceneName.Empty()) {
                const std::string name = scene.SceneName.Str(); // the load rewrites the field
                SceneLoad(scene, name);
            }
        }
    }

    // A menu that the scene just switched to opened holds the fade until it closes.
    if (scene.FadeTime >= 0 && !scene.MenuShown) {
        if (scene.InstantSwitch)
            scene.FadeTime = -1;
        else
            scene.FadeTime -= 2 * dt;
        SetFadeAlpha(scene);
        if (CountdownEnded(scene.FadeTime))
            scene.FadeTime = -1;
        SceneShowFade(scene);
    }
}
