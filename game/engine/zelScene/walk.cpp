// The player's walk along its waypoints, the end-of-walk pose and the perspective bands.
#include "walk.h"

#include "facing.h"
#include "grid.h"
#include "objects.h"
#include "record.h"

#include <cmath>
#include <numbers>

namespace {

// Converts in double so pi keeps its precision until the result is narrowed to float.
float Radians(float degrees) { return float(double(degrees) * std::numbers::pi / 180.0); }

// WalkApplyPerspective only calls this with t strictly between 0 and 1, since the ends of each
// band are handled before it.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Clears the waypoint list and stops the player. An index of -1 is what WalkStep, and the AutoIdle
// arrival in it, treat as "no walk". The callers set ControlOn themselves, from ControlOnSaved.
void WalkEnd(TzelScene& scene, TzelObject& player)
{
    scene.WaypointCount = 0;
    scene.WaypointIndex = -1;
    player.Props[kPropSpeed] = 0;
    scene.Walking = false;
}

} // namespace

// When no object has the name, Player keeps ObjectFind's negative result and nothing is placed.
void PlayerSet(TzelScene& scene, std::string_view name)
{
    scene.Player = ObjectFind(scene, name);
    if (scene.Player < 0)
        return;
    PlayerPlaceAtStart(scene);
    // Every player animation comes from the player-character pack.
    if (TSceneNode* sprite = scene.Objects[size_t(scene.Player)].Sprite)
        sprite->Library = scene.Library2;
}

// The factor is 1 - 0.5 * |sin heading|. Example: heading 90, WalkSpeed 100, ScaleY 0.8, ScaleX 1
// gives 0.5 * 100 * 0.8 = 40. Heading 0 under the same scales gives 80. The scales come from
// WalkApplyPerspective.
void WalkUpdateSpeed(TzelScene& scene)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    const float heading = scene.Objects[size_t(scene.Player)].Props[kPropHeading];
    // Walking up or down the screen is half as fast as walking across it.
    scene.WalkSpeedNow = (1 - 0.5f * std::fabs(std::sin(Radians(heading)))) * scene.WalkSpeed * scene.ScaleY * scene.ScaleX;
}

// Aims at Waypoints[0] without checking WaypointCount, so the list must already be filled. Player
// control stays off until the walk ends and ControlOnSaved is restored. ArrivalDone is cleared so
// that WalkArrive can run once for this walk.
void WalkStart(TzelScene& scene)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    TzelObject& player = scene.Objects[size_t(scene.Player)];
    const TWaypoint& first = scene.Waypoints[0];
    player.Props[kPropHeading] = SceneAngleTo(player.Props[kPropX], player.Props[kPropY], float(first.X), float(first.Y));
    // The speed depends on the heading, so the heading must be set first.
    WalkUpdateSpeed(scene);
    player.Props[kPropSpeed] = scene.WalkSpeedNow;
    scene.WaypointIndex = 0;
    player.Animating = true;
    WalkUpdateFacing(scene);
    scene.Walking = true;
    scene.ArrivalDone = false;
    scene.ControlOn = false;
}

void WalkStep(TzelScene& scene, float dt)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    // With no walk running and AutoIdle set, this is called every tick. ArrivalDone makes it act
    // only once per walk.
    if (scene.WaypointIndex < 0 && scene.AutoIdle)
        WalkArrive(scene);
    if (!scene.Walking || scene.WaypointIndex < 0)
        return;
    TzelObject& player = scene.Objects[size_t(scene.Player)];
    // An index at or past the array ends the walk like its last waypoint does, except that there
    // is no arrival pose.
    if (scene.WaypointIndex >= kMaxWaypoints) {
        WalkEnd(scene, player);
        scene.ControlOn = scene.ControlOnSaved;
        return;
    }

    // A speed of 0, left by a wait or by the stop on a waypoint, is computed again on the first
    // tick without a wait.
    if (scene.Wait > 0)
        scene.WalkSpeedNow = 0; // a wait (a turn, a voice line) holds the walk where it is
    else if (scene.WalkSpeedNow == 0)
        WalkUpdateSpeed(scene);
    player.Props[kPropSpeed] = scene.WalkSpeedNow;

    const TWaypoint w = scene.Waypoints[size_t(scene.WaypointIndex)];
    const float h = Radians(player.Props[kPropHeading]);
    const float v = scene.WalkSpeedNow;
    float& x = player.Props[kPropX];
    float& y = player.Props[kPropY];
    // The player counts as arrived within twice one tick's step on each axis. Example: heading 0,
    // speed 100, dt 0.02 gives 4 pixels in x and 0 in y, so y must already match. During a wait
    // both windows are 0.
    if (std::fabs(float(w.X) - x) <= std::fabs(std::cos(h) * dt * v * 2) &&
        std::fabs(float(w.Y) - y) <= std::fabs(std::sin(h) * dt * v * 2)) {
        // Snapping to the exact point keeps the error of one leg from carrying into the next.
        x = float(w.X);
        y = float(w.Y);
        scene.WaypointIndex += 1;
        // A further waypoint gets the heading of the next leg at once, but the speed stays 0 for
        // this tick.
        if (scene.WaypointIndex < scene.WaypointCount && scene.WaypointIndex < kMaxWaypoints) {
            const TWaypoint& next = scene.Waypoints[size_t(scene.WaypointIndex)];
            player.Props[kPropHeading] = SceneAngleTo(x, y, float(next.X), float(next.Y));
            player.Props[kPropSpeed] = 0; // stands on the waypoint for this tick
            WalkUpdateFacing(scene);
        } else {
            WalkEnd(scene, player);
            scene.ControlOn = scene.ControlOnSaved;
            if (scene.AutoIdle)
                WalkArrive(scene);
        }
    } else {
        // The player is re-aimed at the waypoint every tick, so a heading that has drifted never
        // builds up.
        player.Props[kPropHeading] = SceneAngleTo(x, y, float(w.X), float(w.Y));
    }
}

// ArrivalDone is set before anything runs, so a second call for the same walk does nothing.
// Directions 0–3 play their arrival animation, 4 and 7 turn to 3, 5 and 6 turn to 2, and any other
// value only marks the arrival.
void WalkArrive(TzelScene& scene)
{
    if (scene.ArrivalDone || !ObjectValid(scene, scene.Player))
        return;
    scene.ArrivalDone = true;
    const int32_t direction = scene.Direction;
    if (direction >= 0 && direction <= 3) {
        PlayerSetAnimation(scene, scene.ArrivalAnimations[size_t(direction)].View(), true);
    } else if (direction == 4 || direction == 7) {
        // A diagonal facing turns to face the viewer, or away from it, and stands there.
        PlayerTurnTo(scene, 3);
        TurnQueueIdle(scene);
    } else if (direction == 5 || direction == 6) {
        PlayerTurnTo(scene, 2);
        TurnQueueIdle(scene);
    }
}

void WalkStop(TzelScene& scene)
{
    // A script that took control away keeps the walk going.
    if (!scene.ControlOnSaved)
        return;
    // Unlike WalkEnd, this gives control back unconditionally and drops any suspended script
    // function.
    scene.WaypointCount = 0;
    scene.WaypointIndex = -1;
    scene.Walking = false;
    if (ObjectValid(scene, scene.Player))
        scene.Objects[size_t(scene.Player)].Props[kPropSpeed] = 0;
    scene.ControlOn = true;
    scene.SuspendedFunction = -1;
    if (scene.AutoIdle)
        WalkArrive(scene);
}

// Returns at once when both bands are off, leaving ScaleX and ScaleY as they were.
void WalkApplyPerspective(TzelScene& scene)
{
    if ((!scene.ScaleBandYOn && !scene.ScaleBandXOn) || !ObjectValid(scene, scene.Player))
        return;
    TzelObject& player = scene.Objects[size_t(scene.Player)];
    auto& p = player.Props;

    scene.ScaleY = 1;
    if (scene.ScaleBandYOn) {
        const TScaleBandY& band = scene.ScaleBandY;
        const float y = p[kPropY];
        // Example: Y1 100, Y2 300, Scale1 0.5, Scale2 1 and y 200 give t 0.5 and ScaleY 0.75. Y2 -
        // Y1 is taken in 64 bits so that widely spaced limits cannot overflow int32.
        if (y <= float(band.Y1))
            scene.ScaleY = band.Scale1;
        else if (y >= float(band.Y2))
            scene.ScaleY = band.Scale2;
        else
            scene.ScaleY = Lerp(band.Scale1, band.Scale2, (y - float(band.Y1)) / float(int64_t(band.Y2) - band.Y1));
    }
    scene.ScaleX = 1;
    if (scene.ScaleBandXOn) {
        const TScaleBandX& band = scene.ScaleBandX;
        const float x = p[kPropX];
        if (x <= float(band.X1)) {
            scene.ScaleX = scene.BandScale[0];
            p[kPropRotation] = scene.BandRotation[0];
        } else if (x >= float(band.X2)) {
            scene.ScaleX = scene.BandScale[1];
            p[kPropRotation] = scene.BandRotation[1];
        } else {
            const float t = (x - float(band.X1)) / float(int64_t(band.X2) - band.X1);
            scene.ScaleX = Lerp(scene.BandScale[0], scene.BandScale[1], t);
            p[kPropRotation] = Lerp(scene.BandRotation[0], scene.BandRotation[1], t);
        }
    }

    const float k = scene.ScaleY * scene.ScaleX;
    // A player standing on a waypoint has speed 0 and keeps it; only a moving player gets the
    // speed for its new scale.
    if (scene.Walking && p[kPropSpeed] > 0) {
        WalkUpdateSpeed(scene);
        p[kPropSpeed] = scene.WalkSpeedNow;
    }
    if (player.Sprite == nullptr)
        return;
    player.Sprite->Width = p[kPropWidth] * k;
    player.Sprite->Height = p[kPropHeight] * k;
    // Scaled about the anchor, which stays on the ground point.
    player.Sprite->X += (1 - k) * p[kPropAnchorX];
    // Example: k 0.5 with an anchor y of 40 adds 20 to the sprite's Y.
    player.Sprite->Y += (1 - k) * p[kPropAnchorY];
}
